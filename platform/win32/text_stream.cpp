#include "platform/text_stream.h"

#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <sys/stat.h>
#include <windows.h>

namespace {

bool g_skipDataSync = false;

int OpenFlags(std::string_view mode) {
    const int keepOrEmpty = mode.starts_with('a') ? _O_APPEND : _O_TRUNC;
    // Text mode: the C run time writes every LF as CR LF, as the file's readers
    // expect.
    return _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | keepOrEmpty;
}

HANDLE FileHandle(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

} // namespace

struct TextStream::File {
    int descriptor;
};

std::unique_ptr<TextStream> TextStream::Open(const char* path, const char* mode) {
    const int descriptor = _open(path, OpenFlags(mode), _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return nullptr;
    }
    // A pipe, a console or a device such as NUL would block or swallow the data.
    if (GetFileType(FileHandle(descriptor)) != FILE_TYPE_DISK) {
        _close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<TextStream>(new TextStream(std::make_unique<File>(File{descriptor})));
}

TextStream::TextStream(std::unique_ptr<File> file) : m_file(std::move(file)) {}

TextStream::~TextStream() {
    _close(m_file->descriptor);
}

bool TextStream::Write(std::string_view text) {
    const int descriptor = m_file->descriptor;
    const long long before = _filelengthi64(descriptor);
    if (before < 0) {
        return false;
    }
    // One write of the whole text (the run time may hand it to the system in
    // pieces while it translates the line ends): it either lands whole or is taken
    // back below.
    const int written = _write(descriptor, text.data(), static_cast<unsigned>(text.size()));
    const bool whole = written == static_cast<int>(text.size());
    if (whole && (g_skipDataSync || FlushFileBuffers(FileHandle(descriptor)) != 0)) {
        return true;
    }
    // Should the cut-back fail as well, the write is reported as failed all the same.
    [[maybe_unused]] const errno_t cutBack = _chsize_s(descriptor, before);
    return false;
}

void TextStream::SkipDataSyncForTesting(bool skip) {
    g_skipDataSync = skip;
}
