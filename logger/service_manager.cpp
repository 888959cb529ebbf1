#include "logger/service_manager.h"

#include <cstdint>
#include <systemd/sd-daemon.h>

ServiceManager::ServiceManager() {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0) {
        // Twice per timeout, so one late wake-up does not count as a hang.
        m_watchdogPeriod = std::chrono::microseconds(usec / 2);
    }
}

void ServiceManager::Ready() {
    if (!m_ready) {
        sd_notify(0, "READY=1");
        m_ready = true;
    }
}

void ServiceManager::Status(const std::string& text) {
    if (text != m_status) {
        sd_notify(0, ("STATUS=" + text).c_str());
        m_status = text;
    }
}

void ServiceManager::Alive() {
    if (m_watchdogPeriod.count() > 0) {
        sd_notify(0, "WATCHDOG=1");
    }
}

void ServiceManager::Stopping() {
    sd_notify(0, "STOPPING=1");
}
