#include "recording/local_timestamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace

std::int64_t LocalTimestamp::OffsetAt(std::int64_t localSeconds) {
    // Summer time starts and ends on the hour.
    const std::int64_t hour = FloorDiv(localSeconds, kSecondsPerHour);
    if (m_hour == hour) {
        return m_offset;
    }
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{FloorDiv(localSeconds, kSecondsPerDay)}}};
    const std::int64_t ofDay =
        localSeconds - FloorDiv(localSeconds, kSecondsPerDay) * kSecondsPerDay;
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = static_cast<int>(ofDay / kSecondsPerHour);
    local.tm_min = static_cast<int>(ofDay / 60 % 60);
    local.tm_sec = static_cast<int>(ofDay % 60);
    local.tm_isdst = -1;
    const std::time_t utc = std::mktime(&local);
    m_offset =
        utc == static_cast<std::time_t>(-1) ? 0 : localSeconds - static_cast<std::int64_t>(utc);
    m_hour = hour;
    return m_offset;
}

char* LocalTimestamp::Write(char* p, std::int32_t seconds, std::optional<std::int32_t> utcOffset) {
    const std::int64_t local = m_firstDate * kSecondsPerDay + seconds;
    const std::int64_t offset = utcOffset ? *utcOffset : OffsetAt(local);
    const std::int64_t day = FloorDiv(local, kSecondsPerDay);
    const std::int64_t ofDay = local - day * kSecondsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    char text[40];
    const int length = std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d",
        static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()), static_cast<int>(ofDay / 3600),
        static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60), offset < 0 ? '-' : '+',
        static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    for (int i = 0; i < length; ++i) {
        *p++ = text[i];
    }
    return p;
}
