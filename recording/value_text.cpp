/*
 * Turns timeline milliseconds and values in thousandths into text by integer arithmetic, so no
 * digit is lost to rounding. The pointer versions write no terminating zero and leave it to the
 * caller to provide the room. The string versions run them on a local buffer and build the string
 * from its start and the returned end.
 */
#include "recording/value_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::size_t kLongestText = 40;

// Holds for 0 to 99 only; a larger value would put a character beyond '9' in the first place.
char* TwoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

// Of a moment inside a day.
char* WriteClock(char* p, std::int64_t milliseconds) {
    const auto seconds = static_cast<int>(milliseconds / 1000);
    p = TwoDigits(p, seconds / 3600);
    *p++ = ':';
    p = TwoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    p = TwoDigits(p, seconds % 60);
    *p++ = '.';
    const auto thousandths = static_cast<int>(milliseconds % 1000);
    *p++ = static_cast<char>('0' + thousandths / 100);
    return TwoDigits(p, thousandths % 100);
}

} // namespace

// -1 leaves the remainder -1, adding a day gives 86,399,999, and the clock reads 23:59:59.999. The
// second remainder brings moments that were not negative back below one day.
char* WriteTimeOfDay(char* p, std::int64_t milliseconds) {
    // Before the first midnight, too, the clock reads the time of the day before.
    return WriteClock(p, (milliseconds % kMillisecondsPerDay + kMillisecondsPerDay) %
                             kMillisecondsPerDay);
}

char* WriteMilli(char* p, std::int64_t milli) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(milli);
    if (milli < 0) {
        *p++ = '-';
        // Negating as unsigned also works for the smallest 64-bit value, whose positive
        // counterpart has no signed form. The sign is written apart from the digits because -5 has
        // the whole part 0 and must still read "-0.005".
        magnitude = 0 - magnitude;
    }
    p = std::to_chars(p, p + kLongestText, magnitude / 1000).ptr;
    *p++ = '.';
    const int thousandths = static_cast<int>(magnitude % 1000);
    *p++ = static_cast<char>('0' + thousandths / 100);
    return TwoDigits(p, thousandths % 100);
}

std::string TimeOfDayText(std::int64_t milliseconds) {
    char text[kLongestText];
    return {text, WriteTimeOfDay(text, milliseconds)};
}

std::string DateAndTimeText(std::int64_t firstDate, std::int64_t milliseconds) {
    // floor goes to the earlier day where a plain cast would go toward zero: -1 ms falls on day
    // -1, which agrees with the 23:59:59.999 that TimeOfDayText gives for it.
    const std::chrono::days day =
        std::chrono::floor<std::chrono::days>(std::chrono::milliseconds{milliseconds});
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{firstDate} + day}};
    char text[kLongestText];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text + TimeOfDayText(milliseconds);
}

std::string DurationText(std::int64_t milliseconds) {
    const std::uint64_t magnitude = milliseconds < 0 ? 0 - static_cast<std::uint64_t>(milliseconds)
                                                     : static_cast<std::uint64_t>(milliseconds);
    char text[kLongestText];
    const std::string clock(
        text, WriteClock(text, static_cast<std::int64_t>(magnitude % kMillisecondsPerDay)));
    const std::string sign = milliseconds < 0 ? "-" : "";
    if (magnitude < kMillisecondsPerDay) {
        return sign + clock;
    }
    // 90,061,001 ms is one day and 3,661,001 ms, so it reads "1d 01:01:01.001".
    return sign + std::to_string(magnitude / kMillisecondsPerDay) + "d " + clock;
}

std::string MilliText(std::int64_t milli) {
    char text[kLongestText];
    return {text, WriteMilli(text, milli)};
}
