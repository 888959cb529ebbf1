// The viewer on Windows: a window of its own, or with --summary or --csv its
// text on standard output, as on Linux.

#include "viewer/command_line.h"
#include "viewer/file_state.h"
#include "viewer/win32/viewer_window.h"
#include "viewer/win32/wide_text.h"

#include <commctrl.h>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8(words[i]));
    }
    LocalFree(words);
    return arguments;
}

// A program of the window subsystem started from a console has none of its own:
// its text goes to the console it was started from, unless it was sent
// elsewhere. Either way the bytes are those written, as on Linux.
void OpenStandardStreams() {
    const auto valid = [](DWORD stream) {
        const HANDLE handle = GetStdHandle(stream);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    if (!valid(STD_OUTPUT_HANDLE) && !valid(STD_ERROR_HANDLE) &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int RunWindow(const ViewerArguments& arguments) {
    // The image codecs that write PNG files.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                            ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    int status = 0;
    {
        ViewerWindow window;
        window.Open(arguments.file.empty() ? std::filesystem::path(L"U_data.txt")
                                           : PathOfArgument(arguments.file),
                    !arguments.file.empty());
        ShowWindow(window.Handle(), SW_SHOWNORMAL);
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (TranslateAcceleratorW(window.Handle(), window.Accelerators(), &message) ||
                IsDialogMessageW(window.Handle(), &message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = static_cast<int>(message.wParam);
    }
    CoUninitialize();
    return status;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::string> words = Arguments();
    const ViewerArguments arguments = ParseArguments(words);
    // Everything but the window runs without one.
    if (arguments.mode != ViewerArguments::Mode::Window) {
        OpenStandardStreams();
        const int status = RunCommand(arguments, std::cout, std::cerr);
        std::cout.flush();
        std::cerr.flush();
        return status;
    }
    return RunWindow(arguments);
}
