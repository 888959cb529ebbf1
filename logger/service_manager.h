#pragma once

// What systemd hears from the logger: READY=1 once it runs, STATUS= whenever
// what it does changes, WATCHDOG=1 from the loop. Each is one datagram to the
// socket in NOTIFY_SOCKET, as systemd documents its notification protocol, so
// that the logger need not map libsystemd; outside systemd nothing is sent.

#include <chrono>
#include <string>
#include <string_view>

class ServiceManager {
public:
    ServiceManager();
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void Ready();
    // Sent only when it differs from the last one.
    void Status(const std::string& text);
    void Alive();
    void Stopping();

    // The longest the loop may sleep between two WATCHDOG=1, or zero without a
    // watchdog.
    std::chrono::microseconds WatchdogPeriod() const { return m_watchdogPeriod; }

private:
    void Notify(std::string_view message);

    int m_socket = -1;
    bool m_ready = false;
    std::string m_status;
    std::chrono::microseconds m_watchdogPeriod{0};
};
