#include "recording/series_reading.h"
#include "viewer/export_file.h"

#include <algorithm>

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
