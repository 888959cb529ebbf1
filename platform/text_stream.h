#pragma once

#include <memory>
#include <string_view>

// A text-mode output file as the Windows C run time keeps one: every LF written
// reaches the file as CR LF. The file grows only by whole writes, a write that
// does not fit (a full disk) being taken back, and each write is on the disk
// before Write returns.
class TextStream {
public:
    // fopen's "a" or "w". Null when the file cannot be opened or is not a regular
    // file (or a symbolic link to one): a FIFO or a device would block the program
    // or swallow the data.
    static std::unique_ptr<TextStream> Open(const char* path, const char* mode);

    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // False when the text did not reach the disk whole; the file is then cut back
    // to where it ended before, so the next write starts at the end of a whole one.
    bool Write(std::string_view text);

    // Leaves out the wait for the disk, to measure what it costs.
    static void SkipDataSyncForTesting(bool skip);

private:
    // The open file, as each system keeps it.
    struct File;
    explicit TextStream(std::unique_ptr<File> file);

    std::unique_ptr<File> m_file;
};
