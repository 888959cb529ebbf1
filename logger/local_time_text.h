#pragma once

// Dates as the logger's rows and file names carry them, in the local time zone
// (the TZ variable or the system's zone).

#include <chrono>
#include <ctime>
#include <string>

using WallTime = std::chrono::system_clock::time_point;

// A moment broken down in the local time zone once, for both the row's time and
// the day's file it goes to.
struct LocalTime {
    std::tm fields{};
    long milliseconds = 0;
};

LocalTime ToLocalTime(WallTime time);

// RFC 3339 with milliseconds and the UTC offset: 2026-12-16T07:40:01.002+01:00.
std::string Rfc3339LocalTime(const LocalTime& local);
std::string Rfc3339LocalTime(WallTime time);

// The local date, 2026-12-16.
std::string LocalDate(const LocalTime& local);
std::string LocalDate(WallTime time);
