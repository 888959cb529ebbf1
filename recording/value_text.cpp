#include "recording/value_text.h"

#include <charconv>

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
    return WriteClock(p, seconds % kSecondsPerDay);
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

std::string DurationText(std::int32_t seconds) {
    char text[kLongestText];
    const std::string clock(text, WriteClock(text, seconds % kSecondsPerDay));
    if (seconds < kSecondsPerDay) {
        return clock;
    }
    return std::to_string(seconds / kSecondsPerDay) + "d " + clock;
}

std::string MilliText(std::int64_t milli) {
    char text[kLongestText];
    return {text, WriteMilli(text, milli)};
}
