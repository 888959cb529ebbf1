// The parser of the logger's CSV files on any bytes, whole and in pieces: every
// line becomes exactly one of a reading, a header row or a reported problem;
// readings count milliseconds from the first row's day, never before it, each with
// its row's offset from UTC; and the pieces the bytes arrive in change nothing.

#include "recording/logger_csv_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckInvariants(const LoggerCsvParser& parser) {
    const RecordingFile& file = parser.File();
    std::set<std::size_t> otherLines;
    std::size_t nextReading = 0;
    for (const Recording& recording : file.recordings) {
        Check(recording.firstReading == nextReading);
        // A day ends where the next begins.
        Check(recording.Ended() == (&recording != &file.recordings.back()));
        nextReading += recording.readingCount;
        Check(otherLines.insert(recording.headerLine).second);
    }
    Check(nextReading == file.readings.size());
    for (const Problem& problem : file.problems) {
        Check(problem.line >= 1 && problem.line <= parser.LinesRead());
        Check(otherLines.insert(problem.line).second);
    }
    Check(file.readings.size() + otherLines.size() == parser.LinesRead());
    for (const Reading& reading : file.readings) {
        Check(reading.Milliseconds() >= 0);
    }
    Check(file.readings.empty() == !parser.FirstDate().has_value());
    // Each reading has its row's offset from UTC.
    Check(file.readings.empty() == file.utcOffsets.empty());
    for (std::size_t i = 0; i < file.utcOffsets.size(); ++i) {
        Check(file.utcOffsets[i].firstReading < file.readings.size());
        Check(i == 0 ? file.utcOffsets[i].firstReading == 0
                     : file.utcOffsets[i].firstReading > file.utcOffsets[i - 1].firstReading &&
                           file.utcOffsets[i].seconds != file.utcOffsets[i - 1].seconds);
    }
}

bool SameFile(const RecordingFile& a, const RecordingFile& b) {
    return a.readings == b.readings && a.problems == b.problems && a.utcOffsets == b.utcOffsets &&
           a.clockShifts == b.clockShifts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoggerCsvParser whole;
    whole.Feed(bytes);
    whole.Finish();
    CheckInvariants(whole);

    // Pieces whose lengths the bytes themselves choose.
    LoggerCsvParser pieces;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = std::min<std::size_t>(
            bytes.size() - at, 1 + static_cast<unsigned char>(bytes[at]) % 41);
        pieces.Feed(bytes.substr(at, length));
        at += length;
    }
    pieces.Finish();
    Check(pieces.LinesRead() == whole.LinesRead());
    Check(SameFile(pieces.File(), whole.File()));
    return 0;
}
