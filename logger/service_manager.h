#pragma once

// What systemd hears from the logger: READY=1 once it runs, STATUS= whenever
// what it does changes, WATCHDOG=1 from the loop. Outside systemd (no
// NOTIFY_SOCKET) nothing is sent.

#include <chrono>
#include <string>

class ServiceManager {
public:
    ServiceManager();

    void Ready();
    // Sent only when it differs from the last one.
    void Status(const std::string& text);
    void Alive();
    void Stopping();

    // The longest the loop may sleep between two WATCHDOG=1, or zero without a
    // watchdog.
    std::chrono::microseconds WatchdogPeriod() const { return m_watchdogPeriod; }

private:
    bool m_ready = false;
    std::string m_status;
    std::chrono::microseconds m_watchdogPeriod{0};
};
