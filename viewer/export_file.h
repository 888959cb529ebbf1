#pragma once

#include "recording/csv_export.h"
#include "viewer/export_result.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

// How an export reaches its file, as each platform does it. The writer writes
// the bytes to the stream and says whether it wrote them all, failed or was
// cancelled.
using StreamWriter = std::function<ExportResult(std::ostream&)>;

// Whether writing target would overwrite the file at source, or one of the
// daily files of the folder at source: the same file also through symbolic or
// hard links.
bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes target through write, unless it is the file at source. A file is
// written to a temporary file beside it, which replaces it only once it is
// complete and on the disk: a failure or a cancel leaves the old file, or none.
// On a failure, reason (when given) says why, as the system does.
ExportResult ExportStreamTo(const std::filesystem::path& source,
                            const std::filesystem::path& target, const StreamWriter& write,
                            std::string* reason = nullptr);
// The same onto the process's standard output, as bytes.
ExportResult ExportStreamToStandardOutput(const StreamWriter& write, std::string* reason = nullptr);

// Where an export of what source holds is offered: beside it, named as it is,
// with the suffix; never as the data file itself.
std::filesystem::path ExportPathBeside(const std::filesystem::path& source,
                                       const std::string& suffix);

// The spreadsheet form of CSV in the number format of the system's locale.
CsvForm SpreadsheetFormOfLocale();
