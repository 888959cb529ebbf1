#pragma once

// Dates as the logger's rows and file names carry them, in the local time zone
// (the TZ variable or the system's zone).

#include <chrono>
#include <string>

using WallTime = std::chrono::system_clock::time_point;

// RFC 3339 with milliseconds and the UTC offset: 2026-12-16T07:40:01.002+01:00.
std::string Rfc3339LocalTime(WallTime time);

// The local date, 2026-12-16.
std::string LocalDate(WallTime time);
