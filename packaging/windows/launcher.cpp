// What the Start-menu shortcuts run: the reader, or the viewer, started in the
// user's Documents\TeskVarnol (created when missing), so that U_data.txt lands
// there and is found there.
//   TeskVarnol_launcher.exe             the reader beside this program
//   TeskVarnol_launcher.exe simulated   the copy in simulated\, beside the
//                                       simulated instrument's Ftd2xx.dll, in
//                                       Documents\TeskVarnol\simulated, so that
//                                       its readings never mix with real ones
//   TeskVarnol_launcher.exe viewer      the recording viewer beside this program,
//                                       on Documents\TeskVarnol\U_data.txt
// Any other argument is refused: the shortcut's own words are the only ones.
//
// It stands between the user and the reader at every start, so it loads nothing
// the kernel does not already have in every process but the registry's calls:
// Documents is found where the shell keeps its place, not through the shell,
// whose libraries and the window system's take longer to load than the rest of
// the reader's start-up. The window system is loaded only to say what failed.

#include <string>
#include <windows.h>

namespace {

// What the shortcut asked for: a program beside the launcher, and a folder below
// Documents\TeskVarnol to start it in.
struct Target {
    const wchar_t* argument;
    const wchar_t* program;
    const wchar_t* folder;
};

constexpr Target kTargets[] = {
    {L"", L"\\TeskVarnol_USB_reader.exe", L""},
    {L"simulated", L"\\simulated\\TeskVarnol_USB_reader.exe", L"\\simulated"},
    {L"viewer", L"\\teskvarnol-viewer.exe", L""},
};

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

std::wstring Expanded(const std::wstring& text) {
    std::wstring expanded(ExpandEnvironmentStringsW(text.c_str(), nullptr, 0), L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                                   static_cast<DWORD>(expanded.size()));
    expanded.resize(length > 0 ? length - 1 : 0);
    return expanded;
}

// The user's Documents as the shell keeps it: moved by the user or by policy
// (a home drive, a redirected folder) in User Shell Folders, which may name
// variables; else its place in the profile.
std::wstring Documents() {
    for (const wchar_t* key :
         {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
          L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"}) {
        wchar_t value[MAX_PATH * 4] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, key, L"Personal",
                         RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                         &size) == ERROR_SUCCESS &&
            value[0] != L'\0') {
            return Expanded(value);
        }
    }
    return Expanded(L"%USERPROFILE%\\Documents");
}

// Documents\TeskVarnol and the folder below it that the target runs in, each
// made when missing.
std::wstring DataFolder(const Target& target) {
    const std::wstring documents = Documents();
    CreateDirectoryW(documents.c_str(), nullptr);
    std::wstring folder = documents + L"\\TeskVarnol";
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += target.folder;
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? folder
               : std::wstring();
}

int Fail(const std::wstring& what) {
    using ShowBox = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
    if (HMODULE user = LoadLibraryW(L"user32.dll")) {
        if (const auto show = reinterpret_cast<ShowBox>(
                reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW")))) {
            show(nullptr, what.c_str(), L"TeskVarnol_USB_reader", MB_OK | MB_ICONEXCLAMATION);
        }
    }
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    const std::wstring argument = arguments;
    const Target* target = nullptr;
    for (const Target& known : kTargets) {
        if (argument == known.argument) {
            target = &known;
        }
    }
    if (target == nullptr) {
        return Fail(L"Unknown argument; use no argument, \"simulated\" or \"viewer\".");
    }
    const std::wstring program = ProgramFolder() + target->program;
    const std::wstring folder = DataFolder(*target);
    if (folder.empty()) {
        return Fail(L"Cannot find or create the folder Documents\\TeskVarnol.");
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return Fail(L"Cannot start " + program.substr(program.find_last_of(L'\\') + 1) + L".");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
