#include "commands/recording_export.h"

#include "recording/series_reading.h"

#include <algorithm>
#include <vector>

bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code error;
    const auto same = [&](const std::filesystem::path& path) {
        return std::filesystem::equivalent(path, target, error) && !error;
    };
    if (!std::filesystem::is_directory(source, error)) {
        return same(source);
    }
    std::string unread;
    const std::vector<std::string> days = DailyFilesIn(source, unread);
    return std::any_of(days.begin(), days.end(),
                       [&](const std::string& day) { return same(source / day); });
}

ExportResult ExportTo(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExportWriter& write, std::string* reason, const WaitForTarget& wait) {
    if (target != kStandardOutput && IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
    return target == kStandardOutput ? WriteStandardOutput(write, reason)
                                     : WriteExportTarget(target, write, reason, wait);
}
