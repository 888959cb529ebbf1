#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// What the viewer asks of the system about a file by its name, as each
// platform tells it.

// Which file a name leads to: the same one as long as these are the same,
// whatever its size or content; another one (a file replaced) has others.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileState {
    FileIdentity identity;
    std::uint64_t size = 0;
};

// Of a regular file; none when the name leads to none.
std::optional<FileState> StateOf(const std::filesystem::path& path);
bool IsFolderPath(const std::filesystem::path& path);
