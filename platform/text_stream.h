#pragma once

#include "instrument/data_file_writer.h"

#include <memory>
#include <string_view>

// A text-mode output file as the Windows C run time keeps one: every LF written
// reaches the file as CR LF. Each write goes to the data file writer, which keeps
// it whole and synced.
class TextStream {
public:
    // fopen's "a" or "w". A drive-relative path such as "c:name" names the file in
    // the current directory. Null when the data file writer refuses the file.
    static std::unique_ptr<TextStream> Open(const char* path, const char* mode);

    // False when the text did not reach the disk whole; the file is then cut back
    // to where it ended before, so the next write starts at the end of a whole one.
    bool Write(std::string_view text);

private:
    explicit TextStream(std::unique_ptr<DataFileWriter> writer) : m_writer(std::move(writer)) {}

    std::unique_ptr<DataFileWriter> m_writer;
};
