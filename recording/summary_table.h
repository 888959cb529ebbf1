#pragma once

#include "recording/recording_file.h"

#include <ostream>
#include <string_view>

// The list of recordings as plain text, one recording a line under a title row.
void WriteSummary(std::ostream& out, const RecordingFile& file);
// One line a problem, "path:line: what: excerpt", as compilers report; of a
// folder, the path names the file in it.
void WriteProblems(std::ostream& out, std::string_view path, const RecordingFile& file);
