#include "recording/line_format.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kTimeLength = kTimeOfDayLength;
constexpr std::string_view kTimePattern = "00:00:00 ";

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// "hh:mm:ss " in full, written out for the speed of the common case.
bool IsTimeStamp(const char* p) {
    return IsDigit(p[0]) && IsDigit(p[1]) && p[2] == ':' && IsDigit(p[3]) && IsDigit(p[4]) &&
           p[5] == ':' && IsDigit(p[6]) && IsDigit(p[7]) && p[8] == ' ';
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

// One value as "%+-9.3f" writes it, padding included. Returns where it ends, or
// null when the text is no such value.
inline const char* ParseValue(const char* p, const char* end, std::int32_t& milli,
                              bool& outOfRange) {
    const char* const start = p;
    if (p == end || (*p != '+' && *p != '-')) {
        return nullptr;
    }
    const bool negative = *p++ == '-';
    const char* const digits = p;
    std::int64_t value = 0;
    while (p != end && IsDigit(*p)) {
        // Past this, the value cannot fit; the digits are still read through.
        if (value <= std::numeric_limits<std::int32_t>::max()) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (p == digits || end - p < 4 || p[0] != '.' || !IsDigit(p[1]) || !IsDigit(p[2]) ||
        !IsDigit(p[3])) {
        return nullptr;
    }
    value = value * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    p += 4;
    for (const char* padded = start + kValueWidth; p < padded; ++p) {
        if (p == end || *p != ' ') {
            return nullptr;
        }
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        outOfRange = true;
    } else {
        milli = static_cast<std::int32_t>(negative ? -value : value);
    }
    return p;
}

// The time and both values from the start of a line; returns where they end, or
// null when the line is no reading.
const char* ParseFields(const char* p, const char* end, ReadingLine& reading, bool& outOfRange) {
    if (end - p < static_cast<std::ptrdiff_t>(kTimeLength) || !IsTimeStamp(p)) {
        return nullptr;
    }
    const int hours = TwoDigits(p);
    const int minutes = TwoDigits(p + 3);
    const int seconds = TwoDigits(p + 6);
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return nullptr;
    }
    reading.secondOfDay = (hours * 60 + minutes) * 60 + seconds;
    p = ParseValue(p + kTimeLength, end, reading.milliCelsius, outOfRange);
    if (p == nullptr || end - p < 2 || p[0] != ' ' || p[1] != ' ') {
        return nullptr;
    }
    return ParseValue(p + 2, end, reading.milliOhms, outOfRange);
}

} // namespace

ReadingParse ParseReadingLine(std::string_view text, ReadingLine& reading) {
    ReadingLine parsed;
    bool outOfRange = false;
    const char* const end = text.data() + text.size();
    if (ParseFields(text.data(), end, parsed, outOfRange) != end) {
        return ReadingParse::Malformed;
    }
    if (outOfRange) {
        return ReadingParse::OutOfRange;
    }
    reading = parsed;
    return ReadingParse::Read;
}

const char* ScanReadingLine(const char* p, const char* end, ReadingLine& reading) {
    bool outOfRange = false;
    p = ParseFields(p, end, reading, outOfRange);
    if (p == nullptr || outOfRange) {
        return nullptr;
    }
    while (p != end && *p == '\r') {
        ++p;
    }
    return p != end && *p == '\n' ? p + 1 : nullptr;
}

bool BeginsLikeALine(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    return kHeaderText.starts_with(text) || kEndText.starts_with(text) ||
           MatchesTimePattern(text.substr(0, std::min(text.size(), kTimeLength)));
}
