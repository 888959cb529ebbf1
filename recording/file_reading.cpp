#include "recording/file_reading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

void KeepTail(std::string& tail, std::string_view bytes) {
    if (bytes.size() >= kTailBytes) {
        tail.assign(bytes.substr(bytes.size() - kTailBytes));
        return;
    }
    tail.append(bytes);
    if (tail.size() > kTailBytes) {
        tail.erase(0, tail.size() - kTailBytes);
    }
}

FileRead ReadRecordingFile(const std::string& path, const ReadProgress& progress) {
    FileRead result;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    std::error_code sizeError;
    if (!file || std::filesystem::is_directory(path, sizeError)) {
        result.error = std::strerror(file ? EISDIR : errno);
        return result;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    const std::uint64_t total = sizeError ? 0 : size;
    RecordingParser parser;
    parser.ReserveFor(total);
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (got == 0) {
            break;
        }
        parser.Feed(std::string_view(chunk.data(), got));
        result.bytes += got;
        KeepTail(result.tail, std::string_view(chunk.data(), got));
        if (progress && !progress(result.bytes, total)) {
            return result;
        }
    }
    if (std::ferror(file.get())) {
        result.error = std::strerror(errno);
        return result;
    }
    // A reservation far above what the file held is given back.
    Readings& readings = parser.File().readings;
    if (readings.capacity() - readings.size() > readings.size() / 8) {
        readings.shrink_to_fit();
    }
    result.parser = std::move(parser);
    return result;
}
