// The recording parser on any bytes, whole and in pieces: every line becomes
// exactly one of a reading, a header, an end line or a reported problem (a torn
// line before a header or an end line is both a problem and that line), never
// nothing and never a reading as well; line numbers only grow; neither the
// pieces the bytes arrive in nor reading them in pieces side by side, into one
// buffer of readings, joined afterwards, change anything; and the shortcut for lines shaped like
// the one before reads exactly what a byte at a time, one line at a time, reads.

#include "recording/recording_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckInvariants(const RecordingParser& parser) {
    const RecordingFile& file = parser.File();
    std::set<std::size_t> otherLines;
    std::size_t nextReading = 0;
    std::size_t lastLine = 0;
    for (const Recording& recording : file.recordings) {
        Check(recording.headerLine > lastLine);
        Check(recording.firstReading == nextReading);
        nextReading += recording.readingCount;
        otherLines.insert(recording.headerLine);
        lastLine = recording.headerLine;
        if (recording.Ended()) {
            Check(recording.endLine >= recording.headerLine);
            otherLines.insert(recording.endLine);
            lastLine = recording.endLine;
        }
    }
    Check(nextReading == file.readings.size());
    std::size_t lastProblem = 0;
    for (const Problem& problem : file.problems) {
        Check(problem.line >= lastProblem && problem.line >= 1 &&
              problem.line <= parser.LinesRead());
        lastProblem = problem.line;
        otherLines.insert(problem.line);
    }
    Check(file.readings.size() + otherLines.size() == parser.LinesRead());
    for (std::size_t i = 1; i < file.readings.size(); ++i) {
        Check(file.readings[i].Milliseconds() >= 0);
    }
}

bool SameFile(const RecordingFile& a, const RecordingFile& b) {
    return a.readings == b.readings && a.recordings == b.recordings && a.problems == b.problems &&
           a.problemsNotKept == b.problemsNotKept && a.clockShifts == b.clockShifts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RecordingParser whole;
    whole.Feed(bytes);
    whole.Finish();
    CheckInvariants(whole);

    // A byte at a time, each line is read on its own, without the shortcut.
    RecordingParser bytewise;
    for (char byte : bytes) {
        bytewise.Feed(std::string_view(&byte, 1));
    }
    bytewise.Finish();
    Check(bytewise.LinesRead() == whole.LinesRead());
    Check(SameFile(bytewise.File(), whole.File()));

    // Pieces whose lengths the bytes themselves choose.
    RecordingParser pieces;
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

    // Read side by side in pieces cut at line ends, the cuts chosen by the bytes
    // themselves, each piece writing its readings to its part of one buffer as
    // the pieces of a file do, and joined.
    std::vector<std::size_t> starts{0};
    for (std::size_t cut = bytes.find('\n'); cut != std::string_view::npos;
         cut = bytes.find('\n', cut + 1)) {
        if (cut + 1 == bytes.size() || static_cast<unsigned char>(bytes[cut + 1]) % 3 == 0) {
            starts.push_back(cut + 1);
        }
    }
    constexpr std::size_t kShortest = RecordingParser::kShortestReadingLine;
    Readings buffer(bytes.size() / kShortest + 1);
    RecordingParser joined;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const bool last = k + 1 == starts.size();
        const std::string_view piece =
            bytes.substr(starts[k], (last ? bytes.size() : starts[k + 1]) - starts[k]);
        const std::size_t roomStart = starts[k] / kShortest;
        const std::size_t roomEnd = last ? buffer.size() : starts[k + 1] / kShortest;
        const auto room = std::span(buffer).subspan(roomStart, roomEnd - roomStart);
        if (k == 0) {
            joined.WriteReadingsTo(room);
            joined.Feed(piece);
            continue;
        }
        RecordingParser next;
        next.StartInsideRecording();
        next.WriteReadingsTo(room);
        next.Feed(piece);
        if (!joined.Join(std::move(next))) {
            joined.Feed(piece);
        }
    }
    joined.KeepReadingsIn(std::move(buffer));
    joined.Finish();
    Check(joined.LinesRead() == whole.LinesRead());
    Check(SameFile(joined.File(), whole.File()));
    return 0;
}
