#include "platform/text_stream.h"

#include "platform/data_file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iconv.h>
#include <string>

// On Linux the data file writer keeps each line whole and synced; this layer
// adds what the Windows C run time's text mode does.
struct TextStream::File {
    std::unique_ptr<DataFileWriter> writer;
};

namespace {

constexpr const char* kNotARegularFile = "not a regular file";

// File names and the system's messages are UTF-8 here. A character beyond
// Latin-1 becomes '?', as on Windows; a byte that is not UTF-8 is taken as the
// Latin-1 character it would be.
std::string Latin1(std::string_view utf8) {
    const iconv_t decoder = iconv_open("WCHAR_T", "UTF-8");
    if (decoder == reinterpret_cast<iconv_t>(-1)) {
        return std::string(utf8);
    }
    std::string latin1;
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        wchar_t character = 0;
        char* out = reinterpret_cast<char*>(&character);
        std::size_t outLeft = sizeof character;
        // Room for one character: iconv stops after it.
        iconv(decoder, &in, &inLeft, &out, &outLeft);
        if (outLeft != 0) {
            character = static_cast<unsigned char>(*in++);
            --inLeft;
        }
        latin1 += character <= 0xFF ? static_cast<char>(character) : '?';
    }
    iconv_close(decoder);
    return latin1;
}

std::string SystemReason(int error, const char* otherwise) {
    return error == 0 ? otherwise : Latin1(std::strerror(error));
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

std::unique_ptr<TextStream> TextStream::Open(const char* path, const char* mode,
                                             std::string& whyNot) {
    const auto writerMode = std::string_view(mode).starts_with('a')
                                ? DataFileWriter::Mode::Append
                                : DataFileWriter::Mode::Truncate;
    auto writer = DataFileWriter::Open(path, writerMode, DataFileWriter::Lock::Exclusive);
    if (!writer) {
        // ENXIO is a FIFO that no one reads, or a device that is not there.
        whyNot = errno == EWOULDBLOCK ? kHeldByAnotherWriter
                 : errno == ENXIO     ? kNotARegularFile
                                      : SystemReason(errno, kNotARegularFile);
        return nullptr;
    }
    return std::unique_ptr<TextStream>(
        new TextStream(std::make_unique<File>(File{std::move(writer)})));
}

TextStream::TextStream(std::unique_ptr<File> file) : m_file(std::move(file)) {}

TextStream::~TextStream() = default;

std::string TextStream::FullPath(const char* path) {
    std::error_code unknownFolder;
    const std::filesystem::path full = std::filesystem::absolute(path, unknownFolder);
    return Latin1(unknownFolder ? path : full.native());
}

bool TextStream::Write(std::string_view text, std::string& whyNot) {
    if (m_file->writer->Write(WithCrLf(text))) {
        return true;
    }
    whyNot = SystemReason(errno, "not written whole");
    return false;
}

void TextStream::SkipDataSyncForTesting(bool skip) {
    DataFileWriter::SkipDataSyncForTesting(skip);
}
