/*
 * Tells time and waits on the steady clock, counted from m_start, or on a stored manual time; a
 * manual wait returns at once, moving that time forward but never back.
 */
#include "sim/sim_clock.h"

#include <thread>

SimClock::Duration SimClock::Now() const {
    if (m_manual) {
        return m_manualNow;
    }
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start);
}

void SimClock::WaitUntil(Duration time) {
    if (m_manual) {
        m_manualNow = std::max(m_manualNow, time);
        return;
    }
    std::this_thread::sleep_until(m_start + time);
}

void SimClock::UseManual(bool manual) {
    m_manualNow = Now();
    m_manual = manual;
}

void SimClock::Advance(Duration by) {
    if (m_manual) {
        m_manualNow += by;
    }
}
