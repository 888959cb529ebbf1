// While the reader runs it holds a named mutex in the global namespace, by which
// the setup program and the uninstaller find it, in any session, before they
// replace or delete a file that it has open.

#include "running_mutex_name.h"

#include <windows.h>

namespace {

class RunningMutex {
public:
    RunningMutex() : m_handle(CreateMutexW(nullptr, FALSE, kRunningMutexName)) {}
    ~RunningMutex() {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
    }
    RunningMutex(const RunningMutex&) = delete;
    RunningMutex& operator=(const RunningMutex&) = delete;

private:
    HANDLE m_handle;
};

// From before main until the process ends.
const RunningMutex g_runningMutex;

} // namespace
