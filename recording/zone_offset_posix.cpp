/*
 * Takes the offset from the C library's own local-time conversion, which applies the rules in
 * force at that instant.
 */
#include "recording/zone_offset.h"

#include <ctime>

std::optional<std::int32_t> LocalZoneOffset(std::int64_t utcSeconds) {
    const auto instant = static_cast<std::time_t>(utcSeconds);
    std::tm fields{};
    if (localtime_r(&instant, &fields) == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(fields.tm_gmtoff);
}
