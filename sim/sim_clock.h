#pragma once

#include <chrono>

// The simulated instrument's sense of time: the real monotonic clock, or a
// manual one that only moves when a test advances it or a blocking call waits.
class SimClock {
public:
    using Duration = std::chrono::microseconds;

    Duration Now() const;
    // Returns once the clock has reached the given time.
    void WaitUntil(Duration time);

    void UseManual(bool manual);
    void Advance(Duration by);

private:
    bool m_manual = false;
    Duration m_manualNow{0};
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
