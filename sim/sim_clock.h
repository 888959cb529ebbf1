#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

// The simulated instrument's sense of time: the real monotonic clock, or a
// manual one that only moves when a test advances it or a blocking call waits.
// Defined here whole: tests move it from their own program.
class SimClock {
public:
    using Duration = std::chrono::microseconds;

    Duration Now() const {
        if (m_manual) {
            return m_manualNow;
        }
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start);
    }

    // Returns once the clock has reached the given time.
    void WaitUntil(Duration time) {
        if (m_manual) {
            m_manualNow = std::max(m_manualNow, time);
            return;
        }
        // A sleep may end a little early (Windows' timer ticks are coarser than
        // the clock), and a byte due then would not have arrived yet.
        while (Now() < time) {
            std::this_thread::sleep_until(m_start + time);
        }
    }

    void UseManual(bool manual) {
        m_manualNow = Now();
        m_manual = manual;
    }
    void Advance(Duration by) {
        if (m_manual) {
            m_manualNow += by;
        }
    }

private:
    bool m_manual = false;
    Duration m_manualNow{0};
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
