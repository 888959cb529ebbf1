#include "recording/file_reading.h"

#include "instrument/daily_csv_format.h"
#include "recording/mapped_file.h"
#include "recording/readable_file.h"
#include "recording/series_reading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A file is cut at line ends into pieces this small, which the threads take
// one after another: a piece's readings are still in the processor's cache
// when they are moved down to join those before them, and a core slowed by
// other work on the machine holds up the end of the reading by no more than
// one piece.
constexpr std::uint64_t kPieceBytes = 2 << 20;
// More threads than these cost far more processor time than they save: the
// reading is then bound by memory, which the cores share.
constexpr unsigned kMostReaders = 3;
constexpr std::chrono::milliseconds kProgressPeriod{20};

// A part of the file from a line end on, read by a parser of its own.
struct Piece {
    std::uint64_t begin = 0;
    // Past the last byte.
    std::uint64_t end = 0;
    RecordingParser parser;
    // Under the mutex.
    bool read = false;
};

// What the threads that read the pieces of a file share.
struct PiecesReading {
    PiecesReading(const MappedFile& file, std::vector<Piece>& pieces,
                  const RecordingParser::RecordingDone* totals)
        : file(file), pieces(pieces), totals(totals) {}

    const MappedFile& file;
    std::vector<Piece>& pieces;
    // With totals only, where each complete recording is handed.
    const RecordingParser::RecordingDone* totals;
    std::atomic<std::size_t> nextPiece = 0;
    std::atomic<std::uint64_t> done = 0;
    std::atomic<bool> stop = false;
    // No piece is begun after memory ran out.
    std::atomic<bool> outOfMemory = false;
    std::mutex mutex;
    // Under the mutex: how many pieces the first one has taken on, itself included.
    std::size_t joined = 1;
};

// The data of the file from offset on, in extents: those that end before are
// left out.
std::span<const MappedFile::Extent> DataFrom(const MappedFile& file, std::uint64_t offset) {
    const std::vector<MappedFile::Extent>& data = file.Data();
    const auto first =
        std::upper_bound(data.begin(), data.end(), offset,
                         [](std::uint64_t at, const MappedFile::Extent& e) { return at < e.end; });
    return {first, data.end()};
}

// Feeds parser the file's bytes from begin to end. Of a hole only as many
// zeros as make a line too long: the parser would skip the rest with it.
void Feed(RecordingParser& parser, const MappedFile& file, std::uint64_t begin, std::uint64_t end) {
    const std::string_view bytes = file.Bytes();
    const auto feedHole = [&](std::uint64_t from, std::uint64_t to) {
        parser.Feed(bytes.substr(
            from, std::min<std::uint64_t>(to - from, RecordingParser::kLongestLine + 1)));
    };
    std::uint64_t at = begin;
    for (const MappedFile::Extent& data : DataFrom(file, begin)) {
        if (data.begin >= end) {
            break;
        }
        if (data.begin > at) {
            feedHole(at, data.begin);
            at = data.begin;
        }
        const std::uint64_t stop = std::min(end, data.end);
        parser.Feed(bytes.substr(at, stop - at));
        at = stop;
    }
    if (at < end) {
        feedHole(at, end);
    }
}

// Where the line that holds offset ends, plus one; the file's size when no line
// end follows. Looked for with reads of the file, which leave its mapping as it
// is; holes hold none.
std::uint64_t NextLineStart(const ReadableFile& open, const MappedFile& file,
                            std::uint64_t offset) {
    char block[4096];
    for (const MappedFile::Extent& data : DataFrom(file, offset)) {
        for (std::uint64_t at = std::max(offset, data.begin); at < data.end;) {
            const std::size_t got = open.ReadAt(
                block,
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, data.end - at)), at);
            if (got == 0) {
                return file.Bytes().size();
            }
            const auto* lineEnd = static_cast<const char*>(std::memchr(block, '\n', got));
            if (lineEnd != nullptr) {
                return at + static_cast<std::uint64_t>(lineEnd - block) + 1;
            }
            at += static_cast<std::uint64_t>(got);
        }
    }
    return file.Bytes().size();
}

// Pieces that start at line ends, each at least kPieceBytes long but the last,
// with parsers that keep what keeps says.
std::vector<Piece> Pieces(const ReadableFile& open, const MappedFile& file,
                          RecordingParser::Keeps keeps) {
    const std::uint64_t size = file.Bytes().size();
    std::vector<Piece> pieces;
    pieces.push_back({0, size, RecordingParser(keeps)});
    for (std::uint64_t begin = NextLineStart(open, file, kPieceBytes); begin < size;
         begin = NextLineStart(open, file, begin + kPieceBytes)) {
        pieces.back().end = begin;
        pieces.push_back({begin, size, RecordingParser(keeps)});
        pieces.back().parser.StartInsideRecording();
    }
    return pieces;
}

// How many bytes of data the file holds before offset: the holes hold no
// readings.
std::uint64_t DataBefore(const MappedFile& file, std::uint64_t offset) {
    std::uint64_t data = 0;
    for (const MappedFile::Extent& extent : file.Data()) {
        if (extent.begin >= offset) {
            break;
        }
        data += std::min(offset, extent.end) - extent.begin;
    }
    return data;
}

// Gives each piece its part of room, a buffer for as many readings as the
// file's data can hold: its part starts after the most readings the data before
// it can hold, so that the parts cannot overlap, and each piece writes its
// readings where they are nearly to stay, by the thread that reads it. The
// pages of the room that are never written are never touched.
void GiveRooms(const MappedFile& file, std::vector<Piece>& pieces, Readings& room) {
    constexpr std::size_t kShortest = RecordingParser::kShortestReadingLine;
    room.resize(DataBefore(file, file.Bytes().size()) / kShortest + 1);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t first = DataBefore(file, pieces[k].begin) / kShortest;
        const std::size_t end =
            k + 1 == pieces.size() ? room.size() : DataBefore(file, pieces[k].end) / kShortest;
        pieces[k].parser.WriteReadingsTo(std::span(room).subspan(first, end - first));
    }
}

// Under the lock: the first piece takes on, in order, each piece that follows
// those it has as soon as it is read, so that the joining is done while later
// pieces are still being read. A piece whose start was not inside a recording,
// as its parser took it, is read again by the first piece's parser.
void JoinThoseRead(PiecesReading& reading) {
    std::vector<Piece>& pieces = reading.pieces;
    RecordingParser& parser = pieces.front().parser;
    while (pieces.front().read && reading.joined < pieces.size() && pieces[reading.joined].read) {
        Piece& piece = pieces[reading.joined++];
        if (!parser.Join(std::move(piece.parser))) {
            Feed(parser, reading.file, piece.begin, piece.end);
        }
        if (reading.totals != nullptr) {
            parser.DropRecordings(*reading.totals, false);
        }
    }
}

// One of the threads: reads the next piece that no other has taken, until
// there is none. The calling thread is one of them, and between its pieces
// tells of the progress, which can stop the reading.
void ReadPieces(PiecesReading& reading, const ReadProgress& progress = {}) {
    Clock::time_point told = Clock::now();
    const std::uint64_t total = reading.file.Bytes().size();
    while (!reading.stop && !reading.outOfMemory) {
        const std::size_t k = reading.nextPiece++;
        if (k >= reading.pieces.size()) {
            return;
        }
        Piece& piece = reading.pieces[k];
        try {
            Feed(piece.parser, reading.file, piece.begin, piece.end);
            reading.file.Release(piece.begin, piece.end);
            if (reading.totals != nullptr) {
                piece.parser.DropRecordings(*reading.totals, false);
            }
            reading.done += piece.end - piece.begin;
            const std::lock_guard lock(reading.mutex);
            piece.read = true;
            JoinThoseRead(reading);
        } catch (const std::bad_alloc&) {
            reading.outOfMemory = true;
        }
        if (progress && Clock::now() - told >= kProgressPeriod) {
            told = Clock::now();
            if (!progress(reading.done, total)) {
                reading.stop = true;
            }
        }
    }
}

// Reads the mapped file in pieces side by side, this thread and others,
// without knowing how many others start: each takes pieces while there are
// any, and the reading ends when all of them are joined.
void ReadSideBySide(PiecesReading& reading, const ReadProgress& progress) {
    const unsigned readers = static_cast<unsigned>(
        std::min<std::size_t>({Cores(), kMostReaders, reading.pieces.size()}));
    std::vector<std::jthread> others;
    for (unsigned k = 1; k < readers; ++k) {
        try {
            others.emplace_back([&reading] { ReadPieces(reading); });
        } catch (const std::system_error&) {
            // No more threads to be had: those there read every piece.
            break;
        }
    }
    ReadPieces(reading, progress);
}

// A reading whose readings do not fit in the memory the machine gives.
FileRead OutOfMemory() {
    FileRead failed;
    failed.error = std::strerror(ENOMEM);
    return failed;
}

// What ReadRecordingFile and ReadRecordingTotals share; totals as the latter's.
FileRead ReadInPieces(const std::filesystem::path& path, const ReadProgress& progress,
                      const RecordingParser::RecordingDone* totals) {
    FileRead result;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return ReadDailyFolder(path, progress, totals);
    }
    const ReadableFile open(path);
    if (!open.Error().empty()) {
        result.error = open.Error();
        return result;
    }
    const std::optional<std::uint64_t> regular = open.RegularSize();
    const std::uint64_t size = regular.value_or(0);
    std::string start(kDailyCsvHeader.size(), '\0');
    start.resize(regular ? open.ReadAt(start.data(), start.size(), 0) : 0);
    std::optional<MappedFile> file;
    if (regular && FormatOfStart(start, false) == SeriesFormat::Reader) {
        file.emplace(open, size);
    }
    // Not a regular file (a pipe, a device): read as it comes, by one thread.
    // So is a file that is not the reader's, does not yet show what it is, or
    // cannot be mapped.
    if (!file || !file->Mapped()) {
        return ReadInTurn({path}, SeriesParser(), progress, false, totals);
    }
    std::vector<Piece> pieces = Pieces(open, *file,
                                       totals != nullptr ? RecordingParser::Keeps::Totals
                                                         : RecordingParser::Keeps::Readings);
    Readings room;
    if (totals == nullptr) {
        try {
            GiveRooms(*file, pieces, room);
        } catch (const std::bad_alloc&) {
            // More room than the machine gives at once: the readings ask for
            // it as they come.
        }
    }
    PiecesReading reading(*file, pieces, totals);
    if (progress && !progress(0, size)) {
        return result;
    }
    ReadSideBySide(reading, progress);
    if (reading.stop) {
        return result;
    }
    if (reading.outOfMemory) {
        return OutOfMemory();
    }
    // Bytes that were there when the file was mapped and are gone now.
    const bool shorter = open.RegularSize().value_or(0) < size;
    if (shorter || file->Lost()) {
        result.error = shorter ? kFileCutShort : std::strerror(EIO);
        return result;
    }
    if (progress) {
        progress(size, size);
    }
    RecordingParser& parser = pieces.front().parser;
    result.bytes = size;
    KeepTail(result.tail, file->Bytes());
    parser.KeepReadingsIn(std::move(room));
    // Room far above what the file held is given back.
    Readings& readings = parser.File().readings;
    if (readings.capacity() - readings.size() > readings.size() / 8) {
        readings.shrink_to_fit();
    }
    result.parser = std::move(parser);
    return result;
}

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

FileRead ReadRecordingFile(const std::filesystem::path& path, const ReadProgress& progress) {
    try {
        return ReadInPieces(path, progress, nullptr);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

FileRead ReadRecordingTotals(const std::filesystem::path& path,
                             const RecordingParser::RecordingDone& done,
                             std::optional<std::int64_t> firstDate) {
    // Bridging as the readings come takes them in order, from the first: by one
    // thread. A folder's daily files carry their dates.
    std::error_code error;
    FileRead read;
    try {
        if (firstDate && !std::filesystem::is_directory(path, error)) {
            SeriesParser parser;
            parser.KnowFirstDate(firstDate);
            read = ReadInTurn({path}, std::move(parser), {}, false, &done);
        } else {
            read = ReadInPieces(path, {}, &done);
        }
        if (read.parser) {
            read.parser->Finish();
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    return read;
}
