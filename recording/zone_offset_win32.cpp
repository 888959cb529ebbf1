#include "recording/zone_offset.h"

#include <map>
#include <mutex>
#include <windows.h>

namespace {

// FILETIME counts 100 ns from 1601-01-01 UTC.
constexpr std::int64_t kTicksAt1970 = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;

std::optional<std::int64_t> SecondsOf(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file)) {
        return std::nullopt;
    }
    ULARGE_INTEGER ticks{};
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    return (static_cast<std::int64_t>(ticks.QuadPart) - kTicksAt1970) / kTicksPerSecond;
}

// The zone's rules for a year, as the process found them: looked up once a
// year, since that reads the registry.
std::optional<TIME_ZONE_INFORMATION> RulesOf(WORD year) {
    static std::mutex mutex;
    static std::map<WORD, std::optional<TIME_ZONE_INFORMATION>> years;
    const std::lock_guard lock(mutex);
    const auto known = years.find(year);
    if (known != years.end()) {
        return known->second;
    }
    std::optional<TIME_ZONE_INFORMATION> rules(TIME_ZONE_INFORMATION{});
    if (!GetTimeZoneInformationForYear(year, nullptr, &*rules)) {
        rules.reset();
    }
    return years[year] = rules;
}

} // namespace

std::optional<std::int32_t> LocalZoneOffset(std::int64_t utcSeconds) {
    const std::int64_t ticks = utcSeconds * kTicksPerSecond + kTicksAt1970;
    if (ticks < 0) {
        return std::nullopt;
    }
    ULARGE_INTEGER value{};
    value.QuadPart = static_cast<ULONGLONG>(ticks);
    const FILETIME file{value.LowPart, value.HighPart};
    SYSTEMTIME universal{};
    if (!FileTimeToSystemTime(&file, &universal)) {
        return std::nullopt;
    }
    // By the zone's rules for the year of the instant, not only this year's.
    const std::optional<TIME_ZONE_INFORMATION> rules = RulesOf(universal.wYear);
    SYSTEMTIME local{};
    if (!rules || !SystemTimeToTzSpecificLocalTime(&*rules, &universal, &local)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> localSeconds = SecondsOf(local);
    if (!localSeconds) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*localSeconds - utcSeconds);
}
