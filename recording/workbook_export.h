#pragma once

#include "recording/export_rows.h"
#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

enum class WorkbookResult { Written, Cancelled, Failed };

// The most rows a sheet of a workbook holds, its title row among them.
constexpr std::size_t kRowsOfASheet = 1'048'576;

// The readings of the runs as an Excel workbook (.xlsx) at path, with the columns
// of the CSV export in one sheet, "Readings", its title row frozen: numbers as
// numbers with their three decimals, time_of_day as a time and timestamp as a
// local date and time, both to the millisecond. Rows beyond a sheet's go on in
// "Readings 2" and so on, each with its title row. Memory stays the same
// whatever the number of rows. On a failure, reason (when given) says why.
WorkbookResult WriteWorkbook(const std::filesystem::path& path, const RecordingFile& file,
                             std::span<const ReadingRun> runs, const RowProgress& progress = {},
                             std::optional<std::int64_t> firstDate = std::nullopt,
                             std::string* reason = nullptr);
