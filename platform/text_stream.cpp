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
    const auto writerMode = std::string_view(mode).starts_with('a')
                                ? DataFileWriter::Mode::Append
                                : DataFileWriter::Mode::Truncate;
    auto writer = DataFileWriter::Open(NativePath(path), writerMode);
    if (!writer) {
        return nullptr;
    }
    return std::unique_ptr<TextStream>(new TextStream(std::move(writer)));
}

bool TextStream::Write(std::string_view text) {
    return m_writer->Write(WithCrLf(text));
}
