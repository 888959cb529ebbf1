#pragma once

#include "recording/recording_file.h"
#include "recording/recording_summary.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

// The list of recordings as plain text, one recording a line under a title row,
// written a row at a time so that rows can be written as recordings complete.
// dated: the rows give the date of each start.
void WriteSummaryTitle(std::ostream& out, bool dated);
// number counts from 1; with the date of the first day (days since 1970-01-01),
// the start is given with its date.
void WriteSummaryRow(std::ostream& out, std::size_t number, const RecordingSummary& summary,
                     std::optional<std::int64_t> firstDate);
// One line a problem, "path:line: what: excerpt", as compilers report; of a
// folder, the path names the file in it.
void WriteProblems(std::ostream& out, std::string_view path, const RecordingFile& file);
