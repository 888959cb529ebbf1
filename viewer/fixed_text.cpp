#include "viewer/fixed_text.h"

#include <charconv>
#include <cmath>

std::string FixedText(double value, int decimals) {
    // The viewer's figures were Qt's first, which round a value that lies
    // exactly halfway up and away, where the C library rounds it to even.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (std::fma(value, scale, -scaled) == 0 && std::abs(scaled - std::trunc(scaled)) == 0.5) {
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    if (value == 0) {
        value = 0;
    }
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string();
}
