#pragma once

#include <cstdint>

// Degrees Fahrenheit are 9/5 of degrees Celsius, plus 32.
inline constexpr double CelsiusToFahrenheit(double celsius) {
    return celsius * 1.8 + 32.0;
}

// The same in thousandths of a degree, rounded half away from zero.
inline constexpr std::int64_t MilliCelsiusToMilliFahrenheit(std::int32_t milliCelsius) {
    const std::int64_t nine = std::int64_t{milliCelsius} * 9;
    const std::int64_t scaled = nine >= 0 ? (nine + 2) / 5 : (nine - 2) / 5;
    return scaled + 32'000;
}
