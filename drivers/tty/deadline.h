#pragma once

#include "d2xx/d2xx_api.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

// When a read or write gives up. As with FTDI's library, a timeout of 0 waits
// for ever; any other takes the whole 32-bit range of milliseconds, about 49 days,
// which is more than one poll() can wait.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(FT_DWORD timeoutMs, Clock::time_point now = Clock::now()) {
        if (timeoutMs != 0) {
            m_at = now + std::chrono::milliseconds(timeoutMs);
        }
    }

    // What to give poll(): -1 waits for ever, 0 means the deadline has passed.
    // A wait longer than poll() takes is cut short; the caller polls again.
    int PollMs(Clock::time_point now = Clock::now()) const {
        if (!m_at) {
            return -1;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_at - now).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
    }

private:
    std::optional<Clock::time_point> m_at;
};
