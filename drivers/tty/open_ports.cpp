#include "drivers/tty/open_ports.h"

FT_HANDLE OpenPorts::Add(std::unique_ptr<TtyPort> port) {
    auto released = std::make_shared<std::promise<void>>();
    Entry entry{std::shared_ptr<TtyPort>(port.release(),
                                         [released](TtyPort* last) {
                                             // Deleted before the promise is set, so Close cannot
                                             // return while the port still exists.
                                             delete last;
                                             released->set_value();
                                         }),
                released->get_future()};
    const std::lock_guard lock(m_mutex);
    // Counted up before use, so the first handle is 1 and not null.
    const auto handle = reinterpret_cast<FT_HANDLE>(++m_lastHandle);
    m_ports.emplace(handle, std::move(entry));
    return handle;
}

FT_STATUS OpenPorts::Close(FT_HANDLE handle) {
    Entry entry;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_ports.find(handle);
        if (found == m_ports.end()) {
            return FT_INVALID_HANDLE;
        }
        entry = std::move(found->second);
        m_ports.erase(found);
    }
    entry.port->Cancel();
    // Close must drop its own reference before waiting, or the wait would never end.
    entry.port.reset();
    entry.released.wait();
    return FT_OK;
}

std::shared_ptr<TtyPort> OpenPorts::Find(FT_HANDLE handle) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_ports.find(handle);
    return found == m_ports.end() ? nullptr : found->second.port;
}

FT_HANDLE OpenPorts::HandleOf(dev_t device) {
    const std::lock_guard lock(m_mutex);
    for (const auto& [handle, entry] : m_ports) {
        if (entry.port->DeviceNumber() == device) {
            return handle;
        }
    }
    return nullptr;
}
