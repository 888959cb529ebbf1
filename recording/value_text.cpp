#include "recording/value_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

std::string ClockText(std::int32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

} // namespace

std::string TimeOfDayText(std::int32_t seconds) {
    return ClockText(seconds % kSecondsPerDay);
}

std::string DurationText(std::int32_t seconds) {
    if (seconds < kSecondsPerDay) {
        return ClockText(seconds);
    }
    return std::to_string(seconds / kSecondsPerDay) + "d " + ClockText(seconds % kSecondsPerDay);
}

std::string MilliText(std::int64_t milli) {
    char text[32];
    const std::int64_t magnitude = std::llabs(milli);
    std::snprintf(text, sizeof text, "%s%lld.%03lld", milli < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text;
}

std::int64_t MilliFahrenheit(std::int32_t milliCelsius) {
    // 9/5 of the value, rounded half away from zero, then 32 degrees.
    const std::int64_t nine = std::int64_t{milliCelsius} * 9;
    const std::int64_t scaled = nine >= 0 ? (nine + 2) / 5 : (nine - 2) / 5;
    return scaled + 32000;
}
