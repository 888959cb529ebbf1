#pragma once

#include <memory>
#include <string>
#include <string_view>

// A text-mode output file as the Windows C run time keeps one: every LF written
// reaches the file as CR LF. The file grows only by whole writes, a write that
// does not fit (a full disk) being taken back, and each write is on the disk
// before Write returns. One stream at a time writes a file: others, in this
// process or another, cannot open it while it is open, but may read it.
//
// Where an open or a write fails, `whyNot` says why in a user's words: the
// system's own ("Permission denied", "Is a directory"), or ours where it has none.
// Texts are Latin-1, one byte to a character, as the dialog shows them.
class TextStream {
public:
    // What stands in the way of a file that another stream writes: on Windows a
    // program that keeps others from writing it is refused the same way.
    static constexpr const char* kHeldByAnotherWriter =
        "another reader records into it, or another program holds it";

    // fopen's "a" or "w"; "w" empties the file only once it holds it. Null when
    // the file cannot be opened, is held by another stream, or is not a regular
    // file (or a symbolic link to one): a FIFO or a device would block the
    // program or swallow the data.
    static std::unique_ptr<TextStream> Open(const char* path, const char* mode,
                                            std::string& whyNot);

    // The file a path names, as a user would look for it: relative to the
    // current folder, as the system names it.
    static std::string FullPath(const char* path);

    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // False when the text did not reach the disk whole; the file is then cut back
    // to where it ended before, so the next write starts at the end of a whole one.
    bool Write(std::string_view text, std::string& whyNot);

    // Leaves out the wait for the disk, to measure what it costs.
    static void SkipDataSyncForTesting(bool skip);

private:
    // The open file, as each system keeps it.
    struct File;
    explicit TextStream(std::unique_ptr<File> file);

    std::unique_ptr<File> m_file;
};
