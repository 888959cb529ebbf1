#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A file opened to be read, as the platform opens it, closed when it goes: what
// the reading of a large file asks of the system beside its mapping.
class ReadableFile {
public:
    explicit ReadableFile(const std::filesystem::path& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Why it could not be opened, as the system says; empty when it is open.
    const std::string& Error() const { return m_error; }
    // Of a regular file, its size now; none for anything else (a pipe, a device).
    std::optional<std::uint64_t> RegularSize() const;
    // Up to count bytes from offset on; how many were read, 0 at the end or
    // when the reading failed.
    std::size_t ReadAt(char* bytes, std::size_t count, std::uint64_t offset) const;
    // The system's own: a file descriptor, or on Windows a HANDLE.
    std::intptr_t Native() const { return m_native; }

private:
    std::intptr_t m_native = -1;
    std::string m_error;
};

// The processors this process may run on.
unsigned Cores();
