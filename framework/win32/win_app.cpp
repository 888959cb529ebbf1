/*
 * Derives the program's name from its module path, and registers the common controls before the
 * program runs.
 */
#include "framework/platform.h"
#include "framework/win32/text.h"

#include <commctrl.h>
#include <string>

CString ProgramFileBaseName() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer size means the path was cut off, so the buffer doubles, 260 to
    // 520, until it fits.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    // Only the last extension goes: "a.b.exe" gives "a.b".
    name = name.substr(0, name.find_last_of(L'.'));
    return Narrow(name);
}

int RunInUserInterface(int, char**, int (*run)()) {
    // The look of the common controls that the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return run();
}
