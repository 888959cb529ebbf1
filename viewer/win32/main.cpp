// The viewer on Windows: a window of its own, or with --summary, --csv, --help
// or --version its text on standard output, as on Linux.

#include "commands/command_arguments.h"
#include "commands/run_command.h"
#include "platform/argument_path.h"
#include "platform/win32/documents_folder.h"
#include "platform/win32/wide_text.h"
#include "viewer/win32/viewer_window.h"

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

// The data file the Start menu's reader records: U_data.txt in the user's
// Documents\TeskVarnol.
std::filesystem::path DocumentsDataFile() {
    const auto documents = DocumentsFolder();
    const std::filesystem::path file = L"U_data.txt";
    return documents ? *documents / L"TeskVarnol" / file : file;
}

// What the window opens: the file named, or without one U_data.txt in the
// current folder or, asked (as the Start menu does), in Documents.
std::filesystem::path FileToOpen(const CommandArguments& arguments) {
    if (!arguments.file.empty()) {
        return PathOfArgument(arguments.file);
    }
    return arguments.documents ? DocumentsDataFile() : std::filesystem::path(L"U_data.txt");
}

int RunWindow(const CommandArguments& arguments) {
    // The image codecs that write PNG files.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                            ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    int status = 0;
    {
        ViewerWindow window;
        window.Open(FileToOpen(arguments), !arguments.file.empty());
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
    const CommandArguments arguments = ParseArguments(words, kViewerProgram);
    // Everything but the window runs without one.
    if (arguments.mode != CommandArguments::Mode::Window) {
        OpenStandardStreams();
        const int status = RunCommand(arguments, kViewerProgram, std::cout, std::cerr);
        std::cout.flush();
        std::cerr.flush();
        return status;
    }
    return RunWindow(arguments);
}
