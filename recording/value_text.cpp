#include "recording/value_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::size_t kLongestText = 32;

char* TwoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

char* WriteClock(char* p, std::int32_t seconds) {
    p = TwoDigits(p, seconds / 3600);
    *p++ = ':';
    p = TwoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    return TwoDigits(p, seconds % 60);
}

} // namespace

char* WriteTimeOfDay(char* p, std::int32_t seconds) {
    // Before the first midnight, too, the clock reads the time of the day before.
    return WriteClock(p, (seconds % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay);
}

char* WriteMilli(char* p, std::int64_t milli) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(milli);
    if (milli < 0) {
        *p++ = '-';
        magnitude = 0 - magnitude;
    }
    p = std::to_chars(p, p + kLongestText, magnitude / 1000).ptr;
    *p++ = '.';
    const int thousandths = static_cast<int>(magnitude % 1000);
    *p++ = static_cast<char>('0' + thousandths / 100);
    return TwoDigits(p, thousandths % 100);
}

std::string TimeOfDayText(std::int32_t seconds) {
    char text[kLongestText];
    return {text, WriteTimeOfDay(text, seconds)};
}

std::string DateAndTimeText(std::int64_t firstDate, std::int32_t seconds) {
    const std::chrono::days day =
        std::chrono::floor<std::chrono::days>(std::chrono::seconds{seconds});
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{firstDate} + day}};
    char text[kLongestText];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text + TimeOfDayText(seconds);
}

std::string DurationText(std::int64_t seconds) {
    // A recording whose clock was set back, as in autumn, can end before it began.
    const std::uint64_t magnitude =
        seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    char text[kLongestText];
    const std::string clock(
        text, WriteClock(text, static_cast<std::int32_t>(magnitude % kSecondsPerDay)));
    const std::string sign = seconds < 0 ? "-" : "";
    if (magnitude < kSecondsPerDay) {
        return sign + clock;
    }
    return sign + std::to_string(magnitude / kSecondsPerDay) + "d " + clock;
}

std::string MilliText(std::int64_t milli) {
    char text[kLongestText];
    return {text, WriteMilli(text, milli)};
}
