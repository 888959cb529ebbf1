#pragma once

#include "recording/recording_file.h"
#include "recording/recording_summary.h"

#include <ostream>
#include <string_view>

// The list of recordings as plain text, one recording a line under a title row,
// written a row at a time so that rows can be written as recordings complete.
void WriteSummaryTitle(std::ostream& out);
// number counts from 1.
void WriteSummaryRow(std::ostream& out, std::size_t number, const RecordingSummary& summary);
// One line a problem, "path:line: what: excerpt", as compilers report; of a
// folder, the path names the file in it.
void WriteProblems(std::ostream& out, std::string_view path, const RecordingFile& file);
