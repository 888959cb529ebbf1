// Runs the setup's registered quiet uninstall as a deployment tool does: the
// command line from its entry in Add/Remove Programs, as it stands, awaited, its
// exit code handed back as this program's.
//   deploy_tool

#include <cstdio>
#include <string>
#include <windows.h>

int wmain() {
    wchar_t line[2048] = {};
    DWORD size = sizeof line;
    if (RegGetValueW(HKEY_LOCAL_MACHINE,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TeskVarnolReader",
                     L"QuietUninstallString", RRF_RT_REG_SZ, nullptr, line,
                     &size) != ERROR_SUCCESS) {
        std::fprintf(stderr, "deploy_tool: no QuietUninstallString\n");
        return 100;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "deploy_tool: cannot start %ls\n", line);
        return 101;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
