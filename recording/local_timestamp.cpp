#include "recording/local_timestamp.h"

#include "recording/zone_offset.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kMillisecondsPerDay = kSecondsPerDay * 1000;

// Division alone rounds towards zero; rounding down puts moments before 1970 in the right day: -1
// second over 86400 gives day -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Of any zone: no clock is set further than this from UTC.
constexpr std::int64_t kFarthestOffset = 15 * kSecondsPerHour;

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>>
LocalTimestamp::InstantsOf(std::int64_t local) const {
    // An instant at which the clock read local lies within the farthest offset of
    // it, and its offset is one the zone had there; a zone changes its offset
    // no more than once in that time, so that those at either end, and between,
    // are all there are to try.
    std::optional<std::pair<std::int64_t, std::int64_t>> found;
    for (const std::int64_t around :
         std::array<std::int64_t, 3>{local - kFarthestOffset, local, local + kFarthestOffset}) {
        const std::optional<std::int32_t> offset = LocalZoneOffset(around);
        if (!offset) {
            continue;
        }
        const std::int64_t instant = local - *offset;
        if (LocalZoneOffset(instant) != offset) {
            continue;
        }
        found = found ? std::pair{std::min(found->first, instant), std::max(found->second, instant)}
                      : std::pair{instant, instant};
    }
    return found;
}

std::int32_t LocalTimestamp::ZoneOffset(std::int64_t wallMilliseconds, bool secondPass) {
    const std::int64_t local = m_firstDate * kSecondsPerDay + FloorDiv(wallMilliseconds, 1000);
    const std::int64_t hour = FloorDiv(local, kSecondsPerHour);
    if (m_hour == hour && m_secondPass == secondPass) {
        return m_offset;
    }
    const auto instants = InstantsOf(hour * kSecondsPerHour);
    // An hour skipped in spring: the clock was read as if not yet put forward.
    const auto skipped = InstantsOf(hour * kSecondsPerHour - kSecondsPerHour);
    // Where +01:00 turns to +02:00 at 02:00, the skipped 02:00 is taken as an hour after 01:00,
    // which was 00:00 UTC: 01:00 UTC, so offset 3600. With neither hour found, the offset is 0.
    const std::int64_t utc = instants  ? (secondPass ? instants->second : instants->first)
                             : skipped ? skipped->second + kSecondsPerHour
                                       : hour * kSecondsPerHour;
    m_offset = static_cast<std::int32_t>(hour * kSecondsPerHour - utc);
    m_hour = hour;
    m_secondPass = secondPass;
    return m_offset;
}

std::int64_t LocalTimestamp::UnixMilliseconds(std::int64_t wallMilliseconds,
                                              std::int32_t utcOffset) const {
    return m_firstDate * kMillisecondsPerDay + wallMilliseconds - std::int64_t{utcOffset} * 1000;
}

char* LocalTimestamp::Write(char* p, std::int64_t wallMilliseconds, std::int32_t utcOffset) const {
    const std::int64_t local = m_firstDate * kMillisecondsPerDay + wallMilliseconds;
    const std::int64_t day = FloorDiv(local, kMillisecondsPerDay);
    const std::int64_t ofDay = local - day * kMillisecondsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    // The sign is printed apart, so the parts need the magnitude: -5400 gives 90 minutes,
    // "-01:30".
    const std::int64_t minutes = (utcOffset < 0 ? -std::int64_t{utcOffset} : utcOffset) / 60;
    char text[48];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(ofDay / 3'600'000),
                      static_cast<int>(ofDay / 60'000 % 60), static_cast<int>(ofDay / 1000 % 60),
                      static_cast<int>(ofDay % 1000), utcOffset < 0 ? '-' : '+',
                      static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    // Copied without snprintf's closing zero, so p needs room for the text alone.
    for (int i = 0; i < length; ++i) {
        *p++ = text[i];
    }
    return p;
}
