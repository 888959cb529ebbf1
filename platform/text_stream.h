#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

// A text-mode output stream as the Windows C run time keeps one: every LF written
// reaches the file as CR LF. Each write is flushed at once, so a crash or a power
// cut loses nothing that was written.
class TextStream {
public:
    // fopen's "a" or "w". A drive-relative path such as "c:name" names the file in
    // the current directory. Null when the file cannot be opened.
    static std::unique_ptr<TextStream> Open(const char* path, const char* mode);

    // False when not every byte reached the file.
    bool Write(std::string_view text);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    explicit TextStream(std::FILE* file) : m_file(file) {}

    std::unique_ptr<std::FILE, FileCloser> m_file;
};
