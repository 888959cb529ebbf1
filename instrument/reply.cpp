#include "instrument/reply.h"

#include <algorithm>
#include <charconv>

namespace {

struct Marker {
    std::size_t offset;
    std::uint8_t expected;
    // The last byte of a value field: a number of nine digits fills it.
    bool endsField = false;
};

constexpr std::array<Marker, 6> kMarkers = {{
    {1, 'R'},
    {10, ' ', true},
    {11, '\r'},
    {12, 'T'},
    {21, ' ', true},
    {22, '\r'},
}};

bool InPlace(ReplyBytes reply, const Marker& marker) {
    return reply[marker.offset] == marker.expected;
}

std::size_t MarkersInPlace(ReplyBytes reply) {
    return static_cast<std::size_t>(
        std::ranges::count_if(kMarkers, [reply](const Marker& m) { return InPlace(reply, m); }));
}

bool FramingMarkersInPlace(ReplyBytes reply) {
    return std::ranges::all_of(
        kMarkers, [reply](const Marker& m) { return m.endsField || InPlace(reply, m); });
}

bool AllBlank(ReplyBytes reply) {
    return std::ranges::all_of(reply, [](std::uint8_t byte) { return byte == ' '; });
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
    const std::size_t markers = MarkersInPlace(reply);
    if (markers == 0) {
        return parsed;
    }
    const bool wholeShape = markers == kMarkers.size();
    switch (parsed.status) {
    case STATUS_READING: {
        // A reading is taken only from a whole reply: one marker in place leaves
        // room for a window shifted across noise whose fields look like numbers.
        // Each field holds one number padded with blanks, which ends it in its
        // marker's space unless the number fills it.
        const std::string_view ohms = OneNumber(FieldAt(reply, kResistanceOffset));
        const std::string_view celsius = OneNumber(FieldAt(reply, kTemperatureOffset));
        if (FramingMarkersInPlace(reply) && !ohms.empty() && !celsius.empty()) {
            parsed.meaning = ReplyMeaning::Reading;
            parsed.inStep = true;
            parsed.ohms = Value(ohms);
            parsed.celsius = Value(celsius);
        }
        break;
    }
    case STATUS_NO_SENSOR:
        parsed.meaning = ReplyMeaning::NoSensor;
        parsed.inStep = wholeShape;
        break;
    case STATUS_OVERFLOW:
        parsed.meaning = ReplyMeaning::Overflow;
        parsed.inStep = wholeShape;
        break;
    default:
        // An unknown status with some markers out of place is what a window
        // shifted by noise looks like; in a reply's own shape it is only odd.
        if (wholeShape || AllBlank(reply)) {
            parsed.meaning = ReplyMeaning::Nothing;
        }
        break;
    }
    return parsed;
}

std::string_view ResistanceText(ReplyBytes reply) {
    return FieldAt(reply, kResistanceOffset);
}
