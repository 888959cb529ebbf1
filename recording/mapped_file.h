#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class ReadableFile;
struct MappedRange;

// A regular file's bytes mapped read-only into memory as they are when it is
// mapped: read where they lie in the page cache, without a copy. A file that
// loses bytes while it is mapped (cut short, or a page that cannot be read)
// would end the process with SIGBUS where they were read; here zeros stand in
// for them instead, and Lost() says so afterwards.
class MappedFile {
public:
    // A stretch of the file that holds data: the bytes between are a hole,
    // never written, that reads as zeros.
    struct Extent {
        std::uint64_t begin;
        std::uint64_t end;
    };

    // Of the open file, its first size bytes. Not Mapped() when the file
    // cannot be mapped, or too many are mapped at once.
    MappedFile(const ReadableFile& open, std::uint64_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Mapped() const { return m_range != nullptr; }
    std::string_view Bytes() const { return {m_bytes, m_size}; }
    // Where the file holds data, in order; all of it where the file system
    // does not tell.
    const std::vector<Extent>& Data() const { return m_data; }
    // Whether bytes were lost while mapped, read as zeros.
    bool Lost() const;
    // The bytes from begin to end are not needed for now: the pages wholly
    // among them leave the process's memory (they stay in the page cache, and
    // are mapped again when read again), so that what it holds stays small
    // however large the file.
    void Release(std::uint64_t begin, std::uint64_t end) const;

private:
    const char* m_bytes = nullptr;
    std::uint64_t m_size = 0;
    std::vector<Extent> m_data;
    // Where the handler of SIGBUS finds the mapping; on Windows the mapping's
    // handle.
    MappedRange* m_range = nullptr;
};
