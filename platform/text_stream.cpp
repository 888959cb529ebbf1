#include "platform/text_stream.h"

#include <cctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_skipDataSync = false;

std::string NativePath(std::string_view path) {
    const bool driveRelative = path.size() > 2 &&
                               std::isalpha(static_cast<unsigned char>(path[0])) &&
                               path[1] == ':' && path[2] != '/' && path[2] != '\\';
    return std::string(driveRelative ? path.substr(2) : path);
}

int OpenFlags(std::string_view mode) {
    const int keepOrEmpty = mode.starts_with('a') ? O_APPEND : O_TRUNC;
    // Without O_NONBLOCK, a FIFO with no reader would hold the program in open().
    return O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | keepOrEmpty;
}

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

std::string WithCrLf(std::string_view text) {
    std::string translated;
    translated.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\n') {
            translated += '\r';
        }
        translated += c;
    }
    return translated;
}

} // namespace

std::unique_ptr<TextStream> TextStream::Open(const char* path, const char* mode) {
    constexpr mode_t kReadWriteForAll = 0666;
    const int descriptor = open(NativePath(path).c_str(), OpenFlags(mode), kReadWriteForAll);
    if (descriptor < 0) {
        return nullptr;
    }
    if (!IsRegularFile(descriptor)) {
        close(descriptor);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<TextStream>(new TextStream(descriptor));
}

TextStream::~TextStream() {
    close(m_descriptor);
}

bool TextStream::Write(std::string_view text) {
    const std::string bytes = WithCrLf(text);
    struct stat before {};
    if (fstat(m_descriptor, &before) != 0) {
        return false;
    }
    // One write of the whole text: it either lands whole or is taken back below.
    const ssize_t written = write(m_descriptor, bytes.data(), bytes.size());
    const bool whole = written == static_cast<ssize_t>(bytes.size());
    if (whole && (g_skipDataSync || fdatasync(m_descriptor) == 0)) {
        return true;
    }
    // Should the cut-back fail as well, the write is reported as failed all the same.
    [[maybe_unused]] const int cutBack = ftruncate(m_descriptor, before.st_size);
    return false;
}

void TextStream::SkipDataSyncForTesting(bool skip) {
    g_skipDataSync = skip;
}
