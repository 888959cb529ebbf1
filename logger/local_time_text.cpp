#include "logger/local_time_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

LocalTime ToLocalTime(WallTime time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto milliseconds = duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    // Before 1970 the remainder is negative: borrow a second.
    if (milliseconds.count() < 0) {
        seconds -= std::chrono::seconds(1);
        milliseconds += std::chrono::seconds(1);
    }
    LocalTime local;
    const std::time_t clock = static_cast<std::time_t>(seconds.count());
    localtime_r(&clock, &local.fields);
    local.milliseconds = static_cast<long>(milliseconds.count());
    return local;
}

std::string Rfc3339LocalTime(WallTime time) {
    return Rfc3339LocalTime(ToLocalTime(time));
}

std::string Rfc3339LocalTime(const LocalTime& local) {
    const long offsetMinutes = local.fields.tm_gmtoff / 60;
    const long absolute = std::labs(offsetMinutes);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld%c%02ld:%02ld",
                  local.fields.tm_year + 1900, local.fields.tm_mon + 1, local.fields.tm_mday,
                  local.fields.tm_hour, local.fields.tm_min, local.fields.tm_sec,
                  local.milliseconds, offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

std::string LocalDate(WallTime time) {
    return LocalDate(ToLocalTime(time));
}

std::string LocalDate(const LocalTime& local) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.fields.tm_year + 1900,
                  local.fields.tm_mon + 1, local.fields.tm_mday);
    return text;
}
