/*
 * Reads one or more recording files through a single parser, chunk by chunk, and lists the
 * logger's daily files of a folder. A folder's names are sorted, turned into paths and read in
 * turn, with its unusable entries noted in the parser beforehand. The parser reaches the result
 * only when the last file has been read whole; an error or a cancelled reading returns earlier
 * without it. Finish is not called after the last file, so that is left to the caller.
 */
#include "recording/series_reading.h"

#include "instrument/daily_csv_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

std::vector<std::string> DailyFilesIn(const std::filesystem::path& folder, std::string& error,
                                      std::vector<std::string>* unreadable) {
    std::vector<std::string> names;
    std::vector<std::string> others;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        // A day's name is ASCII: any other is passed over before it is converted,
        // which on Windows could fail.
        const std::filesystem::path file = entry.path().filename();
        const auto& native = file.native();
        // Where char is signed, bytes from 0x80 up are negative, so c > 0 turns them away; for
        // wide characters the upper bound does.
        if (!std::all_of(native.begin(), native.end(), [](auto c) { return c > 0 && c < 0x80; })) {
            continue;
        }
        const std::string name(native.begin(), native.end());
        if (!IsDailyFileName(name)) {
            continue;
        }
        std::error_code unread;
        // This follows a symbolic link, so a link to a regular file is listed like the file
        // itself.
        const std::filesystem::file_status status = entry.status(unread);
        if (status.type() == std::filesystem::file_type::regular) {
            names.push_back(name);
        } else if (unread) {
            others.push_back(name + ": " + unread.message());
        } else {
            // The status was read without an error here, so a system message is picked by type:
            // EISDIR for a folder, EINVAL for anything else.
            others.push_back(name + ": " +
                             std::strerror(status.type() == std::filesystem::file_type::directory
                                               ? EISDIR
                                               : EINVAL));
        }
    }
    if (failure) {
        error = failure.message();
        return {};
    }
    std::sort(names.begin(), names.end());
    if (unreadable != nullptr) {
        std::sort(others.begin(), others.end());
        *unreadable = std::move(others);
    }
    return names;
}

FileRead ReadInTurn(const std::vector<std::filesystem::path>& paths, SeriesParser parser,
                    const ReadProgress& progress, bool named,
                    const RecordingParser::RecordingDone* totals) {
    FileRead result;
    if (totals != nullptr) {
        parser.KeepTotalsOnly();
    }
    // Of each file as it was before the reading: one that ends before that was
    // cut short while it was read. Nothing for a stream, which has no size.
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    for (const std::filesystem::path& path : paths) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // A size of 0 also switches off the check for a file cut short, as no byte count is below
        // it.
        sizes.push_back(error ? 0 : size);
        total += sizes.back();
    }
    std::vector<char> chunk(kReadChunkBytes);
    std::uint64_t done = 0;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const std::filesystem::path& path = paths[k];
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            result.error = std::strerror(errno);
            return result;
        }
        if (named) {
            parser.BeginFile(path.filename().string());
        }
        // Both start afresh with each file, so in the end they describe the last one.
        result.bytes = 0;
        result.tail.clear();
        // A final partial chunk makes read fail but leaves gcount above 0. With a file 10 bytes
        // longer than the chunk, the first read succeeds, the second fails with 10 bytes to feed,
        // and the third fails with 0 and ends the loop.
        while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
               file.gcount() > 0) {
            const std::string_view bytes(chunk.data(), static_cast<std::size_t>(file.gcount()));
            parser.Feed(bytes);
            // Handing over after each chunk lets a reader's file be forgotten as it is read; a
            // recording still open stays in the parser.
            if (totals != nullptr) {
                parser.DropRecordings(*totals, false);
            }
            KeepTail(result.tail, bytes);
            result.bytes += bytes.size();
            done += bytes.size();
            if (progress && !progress(done, total)) {
                return result;
            }
        }
        if (file.bad()) {
            result.error = std::strerror(EIO);
            return result;
        }
        if (result.bytes < sizes[k]) {
            result.error = kFileCutShort;
            return result;
        }
        result.files.push_back({path, result.bytes});
    }
    result.parser = std::move(parser);
    return result;
}

FileRead ReadDailyFolder(const std::filesystem::path& folder, const ReadProgress& progress,
                         const RecordingParser::RecordingDone* totals) {
    std::string error;
    std::vector<std::string> unreadable;
    const std::vector<std::string> names = DailyFilesIn(folder, error, &unreadable);
    if (!error.empty()) {
        FileRead failed;
        failed.error = std::move(error);
        return failed;
    }
    std::vector<std::filesystem::path> paths;
    for (const std::string& name : names) {
        paths.push_back(folder / name);
    }
    // Named before any line is read, so that they come first, on line 0.
    SeriesParser parser = SeriesParser::ForDailyFiles();
    for (std::string& entry : unreadable) {
        parser.File().problems.push_back({0, ProblemKind::UnreadableEntry, std::move(entry)});
    }
    // For a logger's parser KeepTotalsOnly replaces nothing, so the problems added above survive
    // it.
    return ReadInTurn(paths, std::move(parser), progress, true, totals);
}
