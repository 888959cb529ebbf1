/*
 * Turns the raw bytes of a reply into a status, a check result and two numbers. ParseReply looks
 * for the marker bytes first, then returns any status other than a reading without touching the
 * value fields, and only then has OneNumber check both fields before Value converts them. The
 * texts passed around are views into the caller's reply, so they last only as long as its bytes.
 */
#include "instrument/reply.h"

#include <algorithm>
#include <charconv>

namespace {

struct Marker {
    std::size_t offset;
    std::uint8_t expected;
};

constexpr std::array<Marker, 6> kMarkers = {{
    {1, 'R'},
    {10, ' '},
    {11, '\r'},
    {12, 'T'},
    {21, ' '},
    {22, '\r'},
}};

// One marker in place is enough, so a single damaged marker byte does not cost the reading.
bool HasMarker(ReplyBytes reply) {
    return std::ranges::any_of(kMarkers, [reply](const Marker& marker) {
        return reply[marker.offset] == marker.expected;
    });
}

std::string_view FieldAt(ReplyBytes reply, std::size_t offset) {
    return {reinterpret_cast<const char*>(reply.data()) + offset, kValueFieldLength};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks, an optional sign, digits with at most one point among them, blanks:
// the number's text without its padding, or empty when the field holds
// anything else.
std::string_view OneNumber(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t end = field.find(' ', first);
    const std::string_view number = field.substr(first, end - first);
    // Anything after the closing blank means a broken number: "12 .5" must not pass as 12.
    if (end != std::string_view::npos &&
        field.find_first_not_of(' ', end) != std::string_view::npos) {
        return {};
    }
    std::string_view unsigned_ = number;
    if (unsigned_.starts_with('+') || unsigned_.starts_with('-')) {
        unsigned_.remove_prefix(1);
    }
    // The last condition refuses a lone sign or point, which holds no digit; a second sign already
    // fails the first condition.
    const bool digitsAndOnePoint =
        std::ranges::all_of(unsigned_, [](char c) { return IsDigit(c) || c == '.'; }) &&
        std::ranges::count(unsigned_, '.') <= 1 && std::ranges::any_of(unsigned_, IsDigit);
    return digitsAndOnePoint ? number : std::string_view{};
}

// The value of a text OneNumber let through; from_chars reads it as strtod
// would, in any locale.
double Value(std::string_view number) {
    // from_chars accepts no plus sign, so the sign is taken off first and a minus put back at the
    // end.
    const bool negative = number.starts_with('-');
    if (number.starts_with('+') || negative) {
        number.remove_prefix(1);
    }
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    return negative ? -value : value;
}

} // namespace

ParsedReply ParseReply(ReplyBytes reply) {
    ParsedReply parsed;
    parsed.status = reply[kStatusOffset];
    if (!HasMarker(reply)) {
        parsed.check = ReplyCheck::NoMarker;
        return parsed;
    }
    if (parsed.status != STATUS_READING) {
        return parsed;
    }
    const std::string_view ohms = OneNumber(FieldAt(reply, kResistanceOffset));
    const std::string_view celsius = OneNumber(FieldAt(reply, kTemperatureOffset));
    // Both fields are checked before either value is stored, so a half-damaged reading leaves both
    // at 0.
    if (ohms.empty() || celsius.empty()) {
        parsed.check = ReplyCheck::DamagedReading;
        return parsed;
    }
    parsed.ohms = Value(ohms);
    parsed.celsius = Value(celsius);
    return parsed;
}

std::string_view ResistanceText(ReplyBytes reply) {
    return FieldAt(reply, kResistanceOffset);
}
