#pragma once

// The lines of U_data.txt without their line ends: what every program that
// writes or reads the file shares. A recording is a header line, reading lines
// and an end line.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kHeaderText = "Time       t(C)        R(ohm)";
inline constexpr std::string_view kEndText = "end recording";

// A reading line: "hh:mm:ss ", then degrees Celsius and ohms, each with a sign
// and three decimals, padded with blanks to the width, two blanks apart.
inline constexpr std::size_t kTimeOfDayLength = 9;
inline constexpr std::size_t kValueWidth = 9;
inline constexpr std::string_view kValueSeparator = "  ";

// `timeOfDay` is "hh:mm:ss " as the C library's local time gives it.
std::string ReadingLineText(std::string_view timeOfDay, double celsius, double ohms);

// One value as a reading line holds it: "%+-9.3f" in the "C" locale.
std::string ReadingValueText(double value);
