#include "recording/line_format.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kTimeLength = 9;
constexpr std::size_t kValueWidth = 9;
constexpr std::string_view kTimePattern = "00:00:00 ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits where the pattern has 0, the pattern's own character elsewhere.
bool MatchesTimePattern(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kTimePattern[i] == '0' ? !IsDigit(text[i]) : text[i] != kTimePattern[i]) {
            return false;
        }
    }
    return true;
}

int TwoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// One value as "%+-9.3f" writes it, padding included; advances pos past it.
ReadingParse ParseValue(std::string_view text, std::size_t& pos, std::int32_t& milli) {
    const std::size_t start = pos;
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
        return ReadingParse::Malformed;
    }
    const bool negative = text[pos++] == '-';
    const std::size_t digitsStart = pos;
    std::int64_t value = 0;
    bool overflow = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos++] - '0');
        overflow = overflow || value > std::numeric_limits<std::int32_t>::max();
        if (overflow) {
            value = 0;
        }
    }
    if (pos == digitsStart || pos + 4 > text.size() || text[pos] != '.' ||
        !IsDigit(text[pos + 1]) || !IsDigit(text[pos + 2]) || !IsDigit(text[pos + 3])) {
        return ReadingParse::Malformed;
    }
    value = value * 1000 + (text[pos + 1] - '0') * 100 + (text[pos + 2] - '0') * 10 +
            (text[pos + 3] - '0');
    pos += 4;
    const std::size_t width = pos - start;
    if (width < kValueWidth) {
        const std::size_t padding = kValueWidth - width;
        if (text.size() - pos < padding ||
            text.substr(pos, padding).find_first_not_of(' ') != std::string_view::npos) {
            return ReadingParse::Malformed;
        }
        pos += padding;
    }
    if (overflow || value > std::numeric_limits<std::int32_t>::max()) {
        return ReadingParse::OutOfRange;
    }
    milli = static_cast<std::int32_t>(negative ? -value : value);
    return ReadingParse::Read;
}

} // namespace

ReadingParse ParseReadingLine(std::string_view text, ReadingLine& reading) {
    if (text.size() < kTimeLength || !MatchesTimePattern(text.substr(0, kTimeLength))) {
        return ReadingParse::Malformed;
    }
    const int hours = TwoDigits(text.data());
    const int minutes = TwoDigits(text.data() + 3);
    const int seconds = TwoDigits(text.data() + 6);
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return ReadingParse::Malformed;
    }
    std::size_t pos = kTimeLength;
    ReadingLine parsed;
    parsed.secondOfDay = (hours * 60 + minutes) * 60 + seconds;
    const ReadingParse celsius = ParseValue(text, pos, parsed.milliCelsius);
    if (celsius == ReadingParse::Malformed || text.substr(pos, 2) != "  ") {
        return ReadingParse::Malformed;
    }
    pos += 2;
    const ReadingParse ohms = ParseValue(text, pos, parsed.milliOhms);
    if (ohms == ReadingParse::Malformed || pos != text.size()) {
        return ReadingParse::Malformed;
    }
    if (celsius == ReadingParse::OutOfRange || ohms == ReadingParse::OutOfRange) {
        return ReadingParse::OutOfRange;
    }
    reading = parsed;
    return ReadingParse::Read;
}

bool BeginsLikeALine(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    return kHeaderText.starts_with(text) || kEndText.starts_with(text) ||
           MatchesTimePattern(text.substr(0, std::min(text.size(), kTimeLength)));
}
