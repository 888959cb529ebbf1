#pragma once

#include "recording/recording_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the viewers' windows write of a file, in UTF-8: the list of recordings,
// one row each, and the problems found in it.

inline constexpr std::size_t kRecordingColumns = 8;
using RecordingRow = std::array<std::string, kRecordingColumns>;

// "#", "Start", "Duration", "Readings", "Min °C", "Max °C", "Mean °C", "Ended".
RecordingRow RecordingColumnTitles(bool fahrenheit);
// Whether a column's texts lie against the right edge, as figures do.
bool RecordingColumnIsFigure(std::size_t column);
// With the date of the file's first day (days since 1970-01-01) the start
// shows its date, else its day ("day 3 13:00:00.000"), so that recordings that
// start at the same time on different days are told apart.
RecordingRow RecordingRowTexts(const RecordingFile& file, std::size_t index, bool fahrenheit,
                               std::optional<std::int64_t> firstDate);

// "line 12: unknown line: garbage", with the file's name for a folder of days.
std::string ProblemText(const RecordingFile& file, const Problem& problem);
// "Problems in the file: none", or how many there are, those not kept too.
std::string ProblemsTitle(const RecordingFile& file);
