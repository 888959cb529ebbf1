#include "recording/reading_shape.h"

namespace {

// Integer digits that fit, with the point and three decimals, in eight bytes.
constexpr std::uint8_t kMostDigits = 4;

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

std::uint8_t DigitsFrom(const char* p) {
    std::uint8_t count = 0;
    while (IsDigit(p[count])) {
        ++count;
    }
    return count;
}

// Of the eight bytes that end with a value's last decimal: 0xFF in those of its
// digits (not in its point, nor in those of the field before).
void MarkValueDigits(std::size_t integerDigits, std::uint8_t* marks) {
    constexpr std::size_t kPoint = 4;
    for (std::size_t i = 0; i < 8; ++i) {
        marks[i] = i + integerDigits >= kPoint && i != kPoint ? 0xFF : 0;
    }
}

} // namespace

void ReadingShape::Take(const char* line, const char* next) {
    m_length = 0;
    const auto length = static_cast<std::size_t>(next - line);
    if (length > kReach) {
        return;
    }
    const char* const celsius = line + kTimeOfDayLength;
    const std::uint8_t celsiusDigits = DigitsFrom(celsius + 1);
    // Past the point, three decimals and the padding: the resistance's sign.
    const char* ohms = celsius + 1 + celsiusDigits + 4;
    while (*ohms == ' ') {
        ++ohms;
    }
    const std::uint8_t ohmsDigits = DigitsFrom(ohms + 1);
    if (celsiusDigits > kMostDigits || ohmsDigits > kMostDigits) {
        return;
    }
    for (std::size_t i = 0; i < kReach; ++i) {
        const bool inLine = i < length;
        const bool digit = inLine && IsDigit(line[i]);
        m_bases[i] = digit ? '0' : inLine ? line[i] : '\0';
        m_limits[i] = digit ? 9 : inLine ? 0 : 0xFF;
    }
    // Each window ends with the value's last decimal.
    m_celsiusWindow = static_cast<std::uint8_t>(kTimeOfDayLength + 1 + celsiusDigits - 4);
    m_ohmsSign = static_cast<std::uint8_t>(ohms - line);
    m_ohmsWindow = static_cast<std::uint8_t>(m_ohmsSign + 1 + ohmsDigits - 4);
    MarkValueDigits(celsiusDigits, m_valueDigits);
    MarkValueDigits(ohmsDigits, m_valueDigits + 8);
    m_length = static_cast<std::uint8_t>(length);
}
