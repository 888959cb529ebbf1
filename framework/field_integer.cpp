/*
 * Turns an edit field's text into a 32-bit integer, or nothing when the text is not one.
 */
#include "framework/data_exchange.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::size_t kFieldTextLimit = 31;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<int> ParseFieldInteger(std::string_view fieldText) {
    const std::string text{fieldText.substr(0, kFieldTextLimit)};
    const char* start = text.c_str();
    while (IsBlank(*start)) {
        ++start;
    }
    const char first = *start;
    char* end = nullptr;
    const long long parsed = std::strtoll(start, &end, 10);
    const long long clamped = std::clamp<long long>(
        parsed, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // strtoll also gives 0 when it finds no digits, so the first character decides: "0" passes,
    // while "abc", an empty field and "-0" are refused.
    if (clamped == 0 && first != '0') {
        return std::nullopt;
    }
    while (IsBlank(*end)) {
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    return static_cast<int>(clamped);
}
