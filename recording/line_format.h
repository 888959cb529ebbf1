#pragma once

#include "instrument/data_file_lines.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ReadingLine {
    std::int32_t secondOfDay = 0;
    std::int32_t milliCelsius = 0;
    std::int32_t milliOhms = 0;
};

// The fewest bytes a reading line takes (the time, both values as wide as they
// are padded to, the two spaces between them and LF): n bytes hold no more than
// n / kShortestReadingLine readings.
inline constexpr std::size_t kShortestReadingLine = kTimeOfDayLength + 2 * kValueWidth + 3;

enum class ReadingParse { Read, OutOfRange, Malformed };

// "hh:mm:ss " then the Celsius value and the resistance, each as printf's
// "%+-9.3f" writes it, two spaces apart.
ReadingParse ParseReadingLine(std::string_view text, ReadingLine& reading);

// The same for a reading line at p and its line end, as fast as can be: where
// the next line starts, or null when p starts no well-formed reading line.
const char* ScanReadingLine(const char* p, const char* end, ReadingLine& reading);

// Whether the text could be the start of a header, end or reading line: what is
// left of a line whose write was cut short.
bool BeginsLikeALine(std::string_view text);
