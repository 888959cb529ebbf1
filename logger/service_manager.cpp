#include "logger/service_manager.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

template <class Number> bool ParseWhole(std::string_view text, Number& number) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The watchdog systemd asks of this process: WATCHDOG_USEC, unless WATCHDOG_PID
// names another process (a child the service started).
std::chrono::microseconds WatchdogTimeout() {
    const char* usec = std::getenv("WATCHDOG_USEC");
    std::uint64_t timeout = 0;
    if (usec == nullptr || !ParseWhole(usec, timeout) || timeout == 0) {
        return std::chrono::microseconds(0);
    }
    if (const char* pid = std::getenv("WATCHDOG_PID")) {
        pid_t owner = 0;
        if (!ParseWhole(pid, owner) || owner != getpid()) {
            return std::chrono::microseconds(0);
        }
    }
    return std::chrono::microseconds(timeout);
}

// A datagram socket connected to NOTIFY_SOCKET, a path or, after '@', an
// abstract name; -1 when there is none.
int ConnectToServiceManager() {
    const char* name = std::getenv("NOTIFY_SOCKET");
    if (name == nullptr || (name[0] != '/' && name[0] != '@')) {
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(name);
    if (length >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, name, length);
    if (address.sun_path[0] == '@') {
        address.sun_path[0] = '\0';
    }
    const int descriptor = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return -1;
    }
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

ServiceManager::ServiceManager() : m_socket(ConnectToServiceManager()) {
    // Twice per timeout, so one late wake-up does not count as a hang.
    m_watchdogPeriod = m_socket < 0 ? std::chrono::microseconds(0) : WatchdogTimeout() / 2;
}

ServiceManager::~ServiceManager() {
    if (m_socket >= 0) {
        close(m_socket);
    }
}

void ServiceManager::Notify(std::string_view message) {
    if (m_socket >= 0) {
        // A service manager that does not listen costs nothing but this message.
        [[maybe_unused]] const ssize_t sent =
            send(m_socket, message.data(), message.size(), MSG_NOSIGNAL);
    }
}

void ServiceManager::Ready() {
    if (!m_ready) {
        Notify("READY=1");
        m_ready = true;
    }
}

void ServiceManager::Status(const std::string& text) {
    if (text != m_status) {
        Notify("STATUS=" + text);
        m_status = text;
    }
}

void ServiceManager::Alive() {
    if (m_watchdogPeriod.count() > 0) {
        Notify("WATCHDOG=1");
    }
}

void ServiceManager::Stopping() {
    Notify("STOPPING=1");
}
