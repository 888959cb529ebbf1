#pragma once

#include <QString>
#include <filesystem>
#include <vector>

// The files and folders opened last, newest first, kept in the viewer's
// settings file (teskvarnol-viewer.conf in the user's configuration folder)
// as the system's bytes of their full paths.
class RecentFiles {
public:
    static constexpr std::size_t kKept = 8;

    std::vector<std::filesystem::path> List() const;
    // Puts path first, once.
    void Add(const std::filesystem::path& path);
    void Clear();

private:
    void Store(const std::vector<std::filesystem::path>& paths);
    static QString SettingsFile();
};
