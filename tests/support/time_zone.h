/*
 * Switches the process to another time zone through the TZ variable and puts the earlier state
 * back at the end of the scope.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// The local zone of the process, set while the object lives.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            // Copied, because setenv may overwrite the string that getenv returned.
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

// POSIX counts west as positive, so -1 is one hour ahead of UTC; summer time runs from March's
// last Sunday to October's.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
