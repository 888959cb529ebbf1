#pragma once

#include "platform/export_target.h"
#include "recording/export_rows.h"
#include "recording/recording_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// Whether writing target would overwrite the file at source, or one of the
// daily files of the folder at source: the same file also through symbolic or
// hard links.
bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes target through write (see WriteExportTarget), unless it is the file at
// source.
ExportResult ExportTo(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExportWriter& write, std::string* reason = nullptr,
                      const WaitForTarget& wait = {});

// The readings of the runs as a workbook (see WriteWorkbook), written to target
// as ExportTo writes; the workbook is made in a folder of its own beside target
// (in the system's temporary folder for a FIFO or standard output, "-") and
// copied there once whole.
ExportResult ExportWorkbook(const std::filesystem::path& source,
                            const std::filesystem::path& target, const RecordingFile& file,
                            std::span<const ReadingRun> runs, const RowProgress& progress,
                            std::optional<std::int64_t> firstDate, std::string* reason = nullptr,
                            const WaitForTarget& wait = {});
