#pragma once

#include "platform/export_target.h"
#include "recording/export_rows.h"
#include "recording/recording_file.h"
#include "recording/workbook_export.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// As a target: the process's standard output.
inline constexpr std::string_view kStandardOutput = "-";

// Whether writing target would overwrite the file at source, or one of the
// daily files of the folder at source: the same file also through symbolic or
// hard links.
bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes target through write (see WriteExportTarget), unless it is the file at
// source.
ExportResult ExportTo(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExportWriter& write, std::string* reason = nullptr,
                      const WaitForTarget& wait = {});

// Whether this build makes workbooks: not on Windows, which has no
// libxlsxwriter of its own.
#ifdef _WIN32
inline constexpr bool kMakesWorkbooks = false;
#else
inline constexpr bool kMakesWorkbooks = true;
#endif

// Runs the making of a workbook and returns what it returned: a window runs it
// in a thread of its own and goes on meanwhile.
using WorkbookMaker = std::function<WorkbookResult(const std::function<WorkbookResult()>& make)>;

// The readings of the runs as a workbook (see WriteWorkbook), written to target
// as ExportTo writes; the workbook is made in a folder of its own beside target
// (in the system's temporary folder for a FIFO or standard output, "-") through
// maker, in this thread without one, and copied there once whole.
ExportResult ExportWorkbook(const std::filesystem::path& source,
                            const std::filesystem::path& target, const RecordingFile& file,
                            std::span<const ReadingRun> runs, const RowProgress& progress,
                            std::optional<std::int64_t> firstDate, std::string* reason = nullptr,
                            const WaitForTarget& wait = {}, const WorkbookMaker& maker = {});
