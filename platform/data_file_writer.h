#pragma once

// The one way a program adds lines to a data file: each line reaches the file
// whole or not at all, and is on the disk before Write returns.

#include <memory>
#include <string>
#include <string_view>

class DataFileWriter {
public:
    enum class Mode { Append, Truncate };
    // Exclusive: one writer at a time among those that ask for it, by an advisory
    // lock (flock) that reads ignore, so that a viewer can follow the file.
    enum class Lock { None, Exclusive };

    // Null when the file cannot be opened or is not a regular file (or a
    // symbolic link to one), errno then saying why (0 for a file that is not
    // regular): a FIFO or a device would block the program or swallow the data.
    // A file another writer holds locked fails with EWOULDBLOCK and is left as it
    // was: Truncate empties a file only once its lock is held. A file it creates
    // is made known to its folder on the disk at once. From then on a file size
    // limit makes a write fail instead of ending the program.
    static std::unique_ptr<DataFileWriter> Open(const std::string& path, Mode mode,
                                                Lock lock = Lock::None);

    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // The bytes written, then a sync. False when they did not reach the disk
    // whole, with errno saying why (ENOSPC, EFBIG and the like); the file is
    // then cut back to where it ended before, so the next line follows the
    // last whole one.
    bool Write(std::string_view bytes);

    // True while the path leads to the open file: false once the file has been
    // removed (its folder with it, or not) or its name given to another file.
    bool IsNamedBy(const std::string& path) const;

    // Leaves out the wait for the disk, to measure what it costs.
    static void SkipDataSyncForTesting(bool skip);

private:
    explicit DataFileWriter(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};
