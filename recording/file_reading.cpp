#include "recording/file_reading.h"

#include "instrument/daily_csv_format.h"
#include "recording/series_reading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace {

// Smaller files are read by one thread: starting more costs more than it saves.
constexpr std::uint64_t kLeastBytesPerPiece = 16 << 20;
// Several pieces a core, so that a core slowed by other work on the machine
// holds up the end of the reading by no more than a small piece.
constexpr unsigned kPiecesPerCore = 4;
constexpr std::chrono::milliseconds kProgressPeriod{20};

// How the reading of a piece ended.
enum class PieceEnd { Read, CutShort, Unreadable };

// A part of the file from a line end on, read by a parser of its own.
struct Piece {
    std::uint64_t begin = 0;
    // Past the last byte; the last piece reads on to the end of the file.
    std::uint64_t end = 0;
    bool last = false;
    RecordingParser parser;
    std::string tail;
    // Once read, how.
    bool read = false;
    PieceEnd ended = PieceEnd::Read;
};

// What the threads that read the pieces of a file share.
struct PiecesReading {
    PiecesReading(const std::filesystem::path& path, std::vector<Piece>& pieces,
                  const RecordingParser::RecordingDone* totals)
        : path(path), pieces(pieces), totals(totals) {}

    const std::filesystem::path& path;
    std::vector<Piece>& pieces;
    // With totals only, where each complete recording is handed.
    const RecordingParser::RecordingDone* totals;
    std::atomic<std::size_t> nextPiece = 0;
    std::atomic<std::uint64_t> done = 0;
    std::atomic<bool> stop = false;
    // Set under the mutex; no piece is begun after one failed.
    std::atomic<bool> failed = false;
    // Under the mutex: how the first piece that failed ended.
    PieceEnd failure = PieceEnd::Read;
    std::mutex mutex;
    // Under the mutex: how many pieces the first one has taken on, itself
    // included; how many threads are still reading.
    std::size_t joined = 1;
    std::size_t readersLeft = 0;
    std::condition_variable readerDone;
};

// Feeds the piece's bytes to parser, adding their count to done as it goes, and
// with totals hands over the recordings it completes. A piece that ends before
// its end was cut short while it was read.
PieceEnd ReadPiece(const std::filesystem::path& path, Piece& piece, RecordingParser& parser,
                   std::atomic<std::uint64_t>& done, const std::atomic<bool>& stop,
                   const RecordingParser::RecordingDone* totals) {
    std::ifstream file(path, std::ios::binary);
    if (!file.seekg(static_cast<std::streamoff>(piece.begin))) {
        return PieceEnd::Unreadable;
    }
    std::vector<char> chunk(kReadChunkBytes);
    std::uint64_t at = piece.begin;
    while (!stop && (piece.last || at < piece.end)) {
        const std::uint64_t wanted =
            piece.last ? chunk.size() : std::min<std::uint64_t>(chunk.size(), piece.end - at);
        file.read(chunk.data(), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) {
            return file.bad()   ? PieceEnd::Unreadable
                   : piece.last ? PieceEnd::Read
                                : PieceEnd::CutShort;
        }
        const std::string_view bytes(chunk.data(), got);
        parser.Feed(bytes);
        if (totals != nullptr) {
            parser.DropRecordings(*totals, false);
        }
        if (piece.last) {
            KeepTail(piece.tail, bytes);
        }
        at += got;
        done += got;
    }
    return PieceEnd::Read;
}

// Where the line that holds offset ends, plus one; size when no line end follows.
std::uint64_t NextLineStart(std::ifstream& file, std::uint64_t offset, std::uint64_t size) {
    std::vector<char> block(1 << 16);
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    while (offset < size) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) {
            break;
        }
        const auto* lineEnd = static_cast<const char*>(std::memchr(block.data(), '\n', got));
        if (lineEnd != nullptr) {
            return offset + static_cast<std::uint64_t>(lineEnd - block.data()) + 1;
        }
        offset += got;
    }
    return size;
}

unsigned Cores() {
    return std::max(1U, std::thread::hardware_concurrency());
}

// Pieces that start at line ends, about equal in size, several per core; their
// parsers keep only totals, or write their readings into their parts of room.
std::vector<Piece> Pieces(const std::filesystem::path& path, std::uint64_t size, bool totalsOnly,
                          Readings& room) {
    const auto count = static_cast<unsigned>(
        std::min<std::uint64_t>(Cores() * kPiecesPerCore, size / kLeastBytesPerPiece + 1));
    std::vector<Piece> pieces(1);
    if (totalsOnly) {
        pieces.back().parser.KeepTotalsOnly();
    }
    std::ifstream file(path, std::ios::binary);
    for (unsigned k = 1; k < count; ++k) {
        const std::uint64_t begin = NextLineStart(file, size / count * k, size);
        if (begin >= size || begin <= pieces.back().begin) {
            break;
        }
        pieces.back().end = begin;
        pieces.emplace_back().begin = begin;
        if (totalsOnly) {
            pieces.back().parser.KeepTotalsOnly();
        }
        pieces.back().parser.StartInsideRecording();
    }
    pieces.back().last = true;
    if (totalsOnly) {
        return pieces;
    }
    // Each piece's part starts after the most readings the bytes before it can
    // hold, so that the parts cannot overlap; the pages of the room that are
    // never written are never touched.
    constexpr std::size_t kShortest = RecordingParser::kShortestReadingLine;
    room.resize(size / kShortest + 1);
    for (Piece& piece : pieces) {
        const std::size_t first = piece.begin / kShortest;
        const std::size_t end = piece.last ? room.size() : piece.end / kShortest;
        piece.parser.WriteReadingsTo(std::span(room).subspan(first, end - first));
    }
    return pieces;
}

// Under the lock: the first of the pieces that failed tells how.
void Failed(PiecesReading& reading, PieceEnd end) {
    if (end != PieceEnd::Read && !reading.failed) {
        reading.failure = end;
        reading.failed = true;
    }
}

// Under the lock: the first piece takes on, in order, each piece that follows
// those it has as soon as it is read, so that the joining is done while later
// pieces are still being read. A piece whose start was not inside a recording,
// as its parser took it, is read again by the first piece's parser.
void JoinThoseRead(PiecesReading& reading) {
    std::vector<Piece>& pieces = reading.pieces;
    RecordingParser& parser = pieces.front().parser;
    while (pieces.front().read && !reading.failed && reading.joined < pieces.size() &&
           pieces[reading.joined].read) {
        Piece& piece = pieces[reading.joined++];
        if (piece.ended == PieceEnd::Read && !parser.Join(std::move(piece.parser))) {
            std::atomic<std::uint64_t> again = 0;
            piece.ended =
                ReadPiece(reading.path, piece, parser, again, reading.stop, reading.totals);
        }
        if (reading.totals != nullptr) {
            parser.DropRecordings(*reading.totals, false);
        }
        Failed(reading, piece.ended);
    }
}

// One of the threads: reads the next piece that no other has taken, until
// there is none.
void ReadPieces(PiecesReading& reading) {
    std::vector<Piece>& pieces = reading.pieces;
    for (std::size_t k = reading.nextPiece++; k < pieces.size() && !reading.stop && !reading.failed;
         k = reading.nextPiece++) {
        Piece& piece = pieces[k];
        const PieceEnd ended = ReadPiece(reading.path, piece, piece.parser, reading.done,
                                         reading.stop, reading.totals);
        const std::lock_guard lock(reading.mutex);
        piece.read = true;
        piece.ended = ended;
        Failed(reading, ended);
        JoinThoseRead(reading);
    }
    const std::lock_guard lock(reading.mutex);
    --reading.readersLeft;
    reading.readerDone.notify_one();
}

// What ReadRecordingFile and ReadRecordingTotals share; totals as the latter's.
FileRead ReadInPieces(const std::filesystem::path& path, const ReadProgress& progress,
                      const RecordingParser::RecordingDone* totals) {
    FileRead result;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return ReadDailyFolder(path, progress, totals);
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        result.error = std::strerror(errno);
        return result;
    }
    // Not a regular file (a pipe, a device): read as it comes, by one thread. So is
    // a file that is not the reader's, or does not yet show what it is.
    const bool regular = std::filesystem::is_regular_file(path, error);
    std::string start(kDailyCsvHeader.size(), '\0');
    if (regular) {
        probe.read(start.data(), static_cast<std::streamsize>(start.size()));
        start.resize(static_cast<std::size_t>(probe.gcount()));
    }
    probe.close();
    if (!regular || FormatOfStart(start, false) != SeriesFormat::Reader) {
        return ReadInTurn({path}, SeriesParser(), progress, false, totals);
    }
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    const std::uint64_t total = error ? 0 : fileSize;
    Readings room;
    std::vector<Piece> pieces = Pieces(path, total, totals != nullptr, room);

    PiecesReading reading(path, pieces, totals);
    if (progress && !progress(0, total)) {
        return result;
    }
    reading.readersLeft = std::min<std::size_t>(Cores(), pieces.size());
    std::vector<std::jthread> readers;
    for (std::size_t k = 0; k < reading.readersLeft; ++k) {
        readers.emplace_back([&reading] { ReadPieces(reading); });
    }
    for (;;) {
        {
            std::unique_lock lock(reading.mutex);
            if (reading.readerDone.wait_for(lock, kProgressPeriod,
                                            [&] { return reading.readersLeft == 0; })) {
                break;
            }
        }
        if (progress && !reading.stop && !progress(reading.done, total)) {
            reading.stop = true;
        }
    }
    readers.clear();
    if (reading.stop) {
        return result;
    }
    // Bytes that were there when the pieces were cut and are gone now.
    if (!reading.failed && reading.done < total) {
        Failed(reading, PieceEnd::CutShort);
    }
    if (reading.failed) {
        result.error = reading.failure == PieceEnd::CutShort ? kFileCutShort : std::strerror(EIO);
        return result;
    }
    if (progress) {
        progress(reading.done, total);
    }
    RecordingParser& parser = pieces.front().parser;
    result.bytes = reading.done;
    result.tail = std::move(pieces.back().tail);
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
    return ReadInPieces(path, progress, nullptr);
}

FileRead ReadRecordingTotals(const std::filesystem::path& path,
                             const RecordingParser::RecordingDone& done,
                             std::optional<std::int64_t> firstDate) {
    // Bridging as the readings come takes them in order, from the first: by one
    // thread. A folder's daily files carry their dates.
    std::error_code error;
    FileRead read;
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
    return read;
}
