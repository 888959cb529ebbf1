#include "platform/text_stream.h"

#include <cctype>
#include <string>

namespace {

std::string NativePath(std::string_view path) {
    const bool driveRelative = path.size() > 2 &&
                               std::isalpha(static_cast<unsigned char>(path[0])) &&
                               path[1] == ':' && path[2] != '/' && path[2] != '\\';
    return std::string(driveRelative ? path.substr(2) : path);
}

} // namespace

std::unique_ptr<TextStream> TextStream::Open(const char* path, const char* mode) {
    std::FILE* file = std::fopen(NativePath(path).c_str(), mode);
    if (file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<TextStream>(new TextStream(file));
}

bool TextStream::Write(std::string_view text) {
    std::string translated;
    translated.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\n') {
            translated += '\r';
        }
        translated += c;
    }
    const std::size_t written = std::fwrite(translated.data(), 1, translated.size(), m_file.get());
    const bool flushed = std::fflush(m_file.get()) == 0;
    return written == translated.size() && flushed;
}
