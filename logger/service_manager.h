#pragma once

// What systemd hears from the logger: READY=1 once, WATCHDOG=1 from the loop.
// Outside systemd (no NOTIFY_SOCKET) nothing is sent.

#include <chrono>

class ServiceManager {
public:
    ServiceManager();

    void Ready();
    void Alive();
    void Stopping();

    // The longest the loop may sleep between two WATCHDOG=1, or zero without a
    // watchdog.
    std::chrono::microseconds WatchdogPeriod() const { return m_watchdogPeriod; }

private:
    bool m_ready = false;
    std::chrono::microseconds m_watchdogPeriod{0};
};
