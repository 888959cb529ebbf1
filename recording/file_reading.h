#pragma once

#include "recording/series_parser.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Called as the file is read, with the bytes read so far and the file's size;
// returning false stops the reading.
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline constexpr std::size_t kTailBytes = 256;
// Why a file could not be read that lost bytes while it was read, its end
// written over or cut off: not a failing disk.
inline constexpr std::string_view kFileCutShort = "the file became shorter while it was read";
// Streams, and files not the reader's, are read in chunks small enough to be
// still in the processor's cache when they are parsed.
inline constexpr std::size_t kReadChunkBytes = 1 << 18;

// A file read whole, and how many bytes it had.
struct ReadFile {
    std::filesystem::path path;
    std::uint64_t bytes = 0;
};

struct FileRead {
    // Empty when the file could not be read (error says why) or the reading was stopped.
    std::optional<SeriesParser> parser;
    // Of the last file read.
    std::uint64_t bytes = 0;
    // The last bytes read, up to kTailBytes of them: if they change, the file was
    // written over rather than appended to.
    std::string tail;
    std::string error;
    // Of a folder of daily files: each of them, the last one too.
    std::vector<ReadFile> files;
};

// The tail after bytes that followed it.
void KeepTail(std::string& tail, std::string_view bytes);

// Reads the whole file as it is now, in the format its first line shows, or the
// logger's daily files in a folder one after another as one series. A large file
// of the reader's is cut at line ends into pieces, several per core, read side by
// side and joined. The parser is left unfinished, so that a file still being
// written can be followed from where this read stopped. progress is called from
// the calling thread, first before anything is read.
FileRead ReadRecordingFile(const std::filesystem::path& path, const ReadProgress& progress = {});

// For a summary of a file or a stream of any length: reads as ReadRecordingFile
// does, into a parser that keeps only each recording's totals and hands every
// recording to done as soon as it is complete. Those still open at the end are
// left to the caller (parser->DropRecordings(done, true)), who can then ask the
// parser what it found, such as the date of the first day. What the parser is
// left with is little more than the problems found. With the date of a reader's
// file's first day, an hour skipped in spring is bridged as it is in the file read
// whole (see RecordingParser::KnowFirstDate).
FileRead ReadRecordingTotals(const std::filesystem::path& path,
                             const RecordingParser::RecordingDone& done,
                             std::optional<std::int64_t> firstDate = std::nullopt);
