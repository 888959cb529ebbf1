/*
 * Keeps a short list of paths in an INI file that each call opens afresh, so nothing is held in
 * memory between calls. Adding reads the stored list, drops the path where it already stands, puts
 * it first, cuts the list to kKept and writes it back whole.
 */
#include "viewer/recent_files.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace {

constexpr const char* kGroup = "recent";
constexpr const char* kKey = "path";

} // namespace

QString RecentFiles::SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/teskvarnol-viewer.conf");
}

std::vector<std::filesystem::path> RecentFiles::List() const {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    std::vector<std::filesystem::path> paths;
    const int count = settings.beginReadArray(kGroup);
    // An entry without bytes is passed over and does not count towards kKept.
    for (int i = 0; i < count && paths.size() < kKept; ++i) {
        settings.setArrayIndex(i);
        const QByteArray bytes = settings.value(kKey).toByteArray();
        if (!bytes.isEmpty()) {
            paths.emplace_back(bytes.toStdString());
        }
    }
    settings.endArray();
    return paths;
}

void RecentFiles::Add(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    // A folder once, with or without its closing slash.
    if (full.filename().empty() && full.has_parent_path()) {
        // "/data/days/" becomes "/data/days"; the root "/" is its own parent and stays as it is.
        full = full.parent_path();
    }
    std::vector<std::filesystem::path> paths = List();
    std::erase(paths, full);
    paths.insert(paths.begin(), full);
    if (paths.size() > kKept) {
        paths.resize(kKept);
    }
    Store(paths);
}

void RecentFiles::Clear() {
    Store({});
}

void RecentFiles::Store(const std::vector<std::filesystem::path>& paths) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // Without this, a list shorter than the stored one would leave the old entries behind in the
    // file.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, static_cast<int>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(kKey, QByteArray::fromStdString(paths[i].native()));
    }
    settings.endArray();
}
