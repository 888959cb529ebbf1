// What the Start-menu shortcuts run: the reader, started in the user's
// Documents\TeskVarnol (created when missing), so that U_data.txt lands there.
//   TeskVarnol_launcher.exe             the reader beside this program
//   TeskVarnol_launcher.exe simulated   the copy in simulated\, beside the
//                                       simulated instrument's Ftd2xx.dll, in
//                                       Documents\TeskVarnol\simulated, so that
//                                       its readings never mix with real ones
// Any other argument is refused: the shortcut's own words are the only ones.

#include <shlobj.h>
#include <string>
#include <windows.h>

namespace {

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\'));
}

// Documents\TeskVarnol, and below it the simulated instrument's folder when
// asked for, each made when missing.
std::wstring DataFolder(bool simulated) {
    PWSTR documents = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents))) {
        return {};
    }
    std::wstring folder = std::wstring(documents) + L"\\TeskVarnol";
    CoTaskMemFree(documents);
    CreateDirectoryW(folder.c_str(), nullptr);
    if (simulated) {
        folder += L"\\simulated";
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    return folder;
}

int Fail(const wchar_t* what) {
    MessageBoxW(nullptr, what, L"TeskVarnol_USB_reader", MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    const std::wstring argument = arguments;
    if (!argument.empty() && argument != L"simulated") {
        return Fail(L"Unknown argument; use no argument, or \"simulated\".");
    }
    const bool simulated = !argument.empty();
    const std::wstring program =
        ProgramFolder() + (simulated ? L"\\simulated" : L"") + L"\\TeskVarnol_USB_reader.exe";
    const std::wstring folder = DataFolder(simulated);
    if (folder.empty()) {
        return Fail(L"Cannot find or create the folder Documents\\TeskVarnol.");
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return Fail(L"Cannot start TeskVarnol_USB_reader.exe.");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
