/*
 * Turns one reading into its line of text: each value becomes fixed-point text with a sign and
 * padding, and the line joins time, degrees and ohms.
 */
#include "instrument/data_file_lines.h"

#include <array>
#include <charconv>
#include <cmath>

std::string ReadingValueText(double value) {
    constexpr int kDecimals = 3;
    // A sign, 309 digits of the largest double, a point and the decimals.
    std::array<char, 320> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, kDecimals);
    std::string text(digits.data(), error == std::errc{} ? end : digits.data());
    // to_chars writes a minus but no plus. signbit also sees the minus of -0.0, which would
    // otherwise become "+-0.000".
    if (!std::signbit(value)) {
        text.insert(text.begin(), '+');
    }
    // 23.5 becomes "+23.500" and gets two blanks; a longer text is never cut.
    if (text.size() < kValueWidth) {
        text.resize(kValueWidth, ' ');
    }
    return text;
}

std::string ReadingLineText(std::string_view timeOfDay, double celsius, double ohms) {
    std::string line(timeOfDay);
    line += ReadingValueText(celsius);
    line += kValueSeparator;
    line += ReadingValueText(ohms);
    return line;
}
