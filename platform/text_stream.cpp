#include "platform/text_stream.h"

#include "platform/data_file_writer.h"

#include <string>

// On Linux the data file writer keeps each line whole and synced; this layer
// adds what the Windows C run time's text mode does.
struct TextStream::File {
    std::unique_ptr<DataFileWriter> writer;
};

namespace {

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
    auto writer = DataFileWriter::Open(path, writerMode);
    if (!writer) {
        return nullptr;
    }
    return std::unique_ptr<TextStream>(
        new TextStream(std::make_unique<File>(File{std::move(writer)})));
}

TextStream::TextStream(std::unique_ptr<File> file) : m_file(std::move(file)) {}

TextStream::~TextStream() = default;

bool TextStream::Write(std::string_view text) {
    return m_file->writer->Write(WithCrLf(text));
}

void TextStream::SkipDataSyncForTesting(bool skip) {
    DataFileWriter::SkipDataSyncForTesting(skip);
}
