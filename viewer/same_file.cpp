/*
 * Compares an export's target with the data it is made from, taking a folder as the daily files in
 * it, and derives the name an export is offered under from the source's own path.
 */
#include "recording/series_reading.h"
#include "viewer/export_file.h"

#include <algorithm>

bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code error;
    const auto same = [&](const std::filesystem::path& path) {
        // A path that cannot be examined counts as a different file.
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

std::filesystem::path ExportPathBeside(const std::filesystem::path& source,
                                       const std::string& suffix) {
    // Beside the data file or folder, whatever the current folder.
    std::error_code noFolder;
    const std::filesystem::path whole =
        std::filesystem::absolute(source, noFolder).lexically_normal();
    // With a slash at its end, /data/days/ has no file name; its parent, /data/days, gives
    // days.csv in /data.
    const std::filesystem::path named = whole.has_filename() ? whole : whole.parent_path();
    std::filesystem::path name = named.stem();
    if (std::filesystem::is_regular_file(named, noFolder) && named.extension() == "." + suffix) {
        name += "-export";
    }
    name += "." + suffix;
    return named.parent_path() / name;
}
