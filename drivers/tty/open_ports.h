#pragma once

#include "d2xx/d2xx_api.h"
#include "drivers/tty/tty_port.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sys/types.h>

// The ports open in this process, under the handles given out for them. Any
// thread may use them: a call holds its port for as long as it runs, and closing
// a handle wakes the calls still waiting on it and returns once the last of them
// has let the device go. Handles are numbers never given out twice, so a stale
// one is refused rather than taken for a port opened later.
class OpenPorts {
public:
    FT_HANDLE Add(std::unique_ptr<TtyPort> port);

    // FT_INVALID_HANDLE when the handle is not open; otherwise what the call on
    // its port returns.
    template <class Call> FT_STATUS With(FT_HANDLE handle, Call call) {
        const std::shared_ptr<TtyPort> port = Find(handle);
        return port ? call(*port) : FT_INVALID_HANDLE;
    }

    FT_STATUS Close(FT_HANDLE handle);

    // The handle under which this process holds the device node numbered
    // `device`; null when it holds none.
    FT_HANDLE HandleOf(dev_t device);

private:
    struct Entry {
        std::shared_ptr<TtyPort> port;
        std::future<void> released;
    };

    std::shared_ptr<TtyPort> Find(FT_HANDLE handle);

    std::mutex m_mutex;
    std::map<FT_HANDLE, Entry> m_ports;
    std::uintptr_t m_lastHandle = 0;
};
