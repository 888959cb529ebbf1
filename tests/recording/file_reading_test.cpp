#include "recording/file_reading.h"
#include "recording/recording_summary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Large enough to be read in pieces side by side: recordings of every length,
// across midnights and clocks set back an hour, some without an end line, with
// a problem now and then.
std::string LargeFileBytes(std::size_t size = 48u << 20) {
    std::string bytes;
    int second = 80000;
    for (int block = 0; bytes.size() < size; ++block) {
        bytes += "Time       t(C)        R(ohm)\r\r\n";
        const int readings = 1 + block * 7919 % 200000;
        for (int i = 0; i < readings; ++i) {
            char line[64];
            const int t = second++ % 86400;
            std::snprintf(line, sizeof line, "%02d:%02d:%02d %+-9.3f  %+-9.3f\r\n", t / 3600,
                          t / 60 % 60, t % 60, 20.0 + i % 100 / 10.0, 1000.0 + i % 50);
            bytes += line;
            if (i % 100000 == 99999) {
                bytes += "garbage\r\n";
            }
            if (i % 70000 == 69999) {
                second -= 3599;
            }
        }
        if (block % 3 != 0) {
            bytes += "end recording\r\r\n";
        }
        second += 3600;
    }
    return bytes;
}

std::string WriteTemporary(const std::string& bytes) {
    static int files = 0;
    const std::string path = testing::TempDir() + "large-" + std::to_string(getpid()) + "-" +
                             std::to_string(++files) + ".txt";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

bool operator==(const RecordingSummary& a, const RecordingSummary& b) {
    return a.readings == b.readings && a.startMilliseconds == b.startMilliseconds &&
           a.durationMilliseconds == b.durationMilliseconds &&
           a.minMilliCelsius == b.minMilliCelsius && a.maxMilliCelsius == b.maxMilliCelsius &&
           a.meanCelsius == b.meanCelsius && a.ended == b.ended;
}

// The file as read is the file as parsed in one piece, whole.
void ExpectReadAs(const FileRead& read, const std::string& bytes, const RecordingParser& whole) {
    ASSERT_TRUE(read.parser) << read.error;
    EXPECT_EQ(read.bytes, bytes.size());
    EXPECT_EQ(read.tail, bytes.substr(bytes.size() - kTailBytes));
    const RecordingFile& expected = whole.File();
    const RecordingFile& file = read.parser->File();
    EXPECT_EQ(read.parser->LinesRead(), whole.LinesRead());
    ASSERT_EQ(file.readings.size(), expected.readings.size());
    for (std::size_t i = 0; i < file.readings.size(); ++i) {
        ASSERT_EQ(file.readings[i], expected.readings[i]) << "reading " << i;
    }
    EXPECT_TRUE(file.recordings == expected.recordings);
    EXPECT_TRUE(file.problems == expected.problems);
    EXPECT_FALSE(expected.clockShifts.empty());
    EXPECT_TRUE(file.clockShifts == expected.clockShifts);
}

RecordingParser ParsedWhole(const std::string& bytes) {
    RecordingParser whole;
    whole.Feed(bytes);
    return whole;
}

// The totals of the file at path, read in pieces side by side, summarise each
// recording as all its readings read in one piece, whole, do: in order, each
// handed over once.
void ExpectTotalsAs(const std::string& path, const RecordingParser& whole) {
    const RecordingFile& expected = whole.File();
    std::size_t handed = 0;
    const RecordingParser::RecordingDone check = [&](std::size_t number, const Recording& recording,
                                                     const RecordingTotals& totals) {
        ASSERT_EQ(number, handed + 1);
        ASSERT_LT(handed, expected.recordings.size());
        const Recording& same = expected.recordings[handed++];
        EXPECT_EQ(recording.headerLine, same.headerLine) << "recording " << number;
        EXPECT_TRUE(Summarise(recording, totals) == Summarise(expected, same))
            << "recording " << number;
    };
    FileRead read = ReadRecordingTotals(path, check);
    ASSERT_TRUE(read.parser);
    read.parser->DropRecordings(check, true);
    EXPECT_EQ(handed, expected.recordings.size());
    EXPECT_EQ(read.parser->LinesRead(), whole.LinesRead());
    EXPECT_EQ(read.parser->File().problems.size(), expected.problems.size());
    EXPECT_TRUE(read.parser->File().readings.empty());
}

TEST(FileReading, ReadsALargeFileInPiecesAsInOne) {
    const std::string bytes = LargeFileBytes();
    const std::string path = WriteTemporary(bytes);
    FileRead read = ReadRecordingFile(path);
    std::filesystem::remove(path);
    ExpectReadAs(read, bytes, ParsedWhole(bytes));
}

// Many small pieces read side by side again and again, for the window and for
// the summary, each time as in one piece: however late the threads start and
// in whatever order they finish, no piece is lost and the reading ends.
TEST(FileReading, ReadsManySmallPiecesAgainAndAgainAsInOne) {
    const std::string bytes = LargeFileBytes(12u << 20);
    RecordingParser whole = ParsedWhole(bytes);
    const std::string path = WriteTemporary(bytes);
    for (int round = 0; round < 6; ++round) {
        ExpectReadAs(ReadRecordingFile(path), bytes, whole);
    }
    whole.Finish();
    for (int round = 0; round < 6; ++round) {
        ExpectTotalsAs(path, whole);
    }
    std::filesystem::remove(path);
}

// Holes, bytes never written, read as the zeros they hold: one of a block after
// a line cut short, and one of a megabyte between pieces.
TEST(FileReading, ReadsAFileWithHolesAsTheirZeros) {
    std::string bytes = LargeFileBytes(6u << 20);
    const std::vector<std::pair<std::size_t, std::size_t>> holes{{12288, 4096},
                                                                 {3u << 20, 1u << 20}};
    const std::string path = WriteTemporary("");
    {
        std::ofstream file(path, std::ios::binary);
        std::size_t at = 0;
        for (const auto& [begin, length] : holes) {
            file.write(bytes.data() + at, static_cast<std::streamsize>(begin - at));
            file.seekp(static_cast<std::streamoff>(begin + length));
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(begin), length, '\0');
            at = begin + length;
        }
        file.write(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
    }
    const FileRead read = ReadRecordingFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(read.parser) << read.error;
    const RecordingParser whole = ParsedWhole(bytes);
    EXPECT_EQ(read.parser->LinesRead(), whole.LinesRead());
    EXPECT_TRUE(read.parser->File().readings == whole.File().readings);
    EXPECT_TRUE(read.parser->File().recordings == whole.File().recordings);
    EXPECT_TRUE(read.parser->File().problems == whole.File().problems);
    EXPECT_EQ(std::count_if(whole.File().problems.begin(), whole.File().problems.end(),
                            [](const Problem& p) { return p.kind == ProblemKind::LongLine; }),
              2);
}

// Pieces that begin between recordings, where the parser of a piece cannot
// know that it is outside one, are read again after the pieces before them:
// one short recording, then text enough for several pieces, then another.
TEST(FileReading, ReadsAgainThePiecesThatBeginBetweenRecordings) {
    const std::string header = "Time       t(C)        R(ohm)\r\r\n";
    const std::string reading = "23:59:59 +21.014    +1080.902\r\n";
    std::string bytes = header + reading + "end recording\r\r\n";
    while (bytes.size() < (40u << 20)) {
        bytes += "text written between recordings by hand\r\n";
    }
    bytes += header + reading + reading;
    const std::string path = WriteTemporary(bytes);
    FileRead read = ReadRecordingFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(read.parser);

    RecordingParser whole;
    whole.Feed(bytes);
    EXPECT_EQ(read.parser->LinesRead(), whole.LinesRead());
    const RecordingFile& file = read.parser->File();
    EXPECT_TRUE(file.readings == whole.File().readings);
    EXPECT_TRUE(file.recordings == whole.File().recordings);
    EXPECT_TRUE(file.problems == whole.File().problems);
    EXPECT_EQ(file.problemsNotKept, whole.File().problemsNotKept);
}

// Stopped from its progress, the reading ends without a file and without an error.
TEST(FileReading, StopsWhenItsProgressSaysSo) {
    const std::string path = WriteTemporary(LargeFileBytes());
    int calls = 0;
    const FileRead read = ReadRecordingFile(path, [&](std::uint64_t, std::uint64_t) {
        ++calls;
        return false;
    });
    std::filesystem::remove(path);
    EXPECT_FALSE(read.parser);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(calls, 1);
}

// Stopped from its progress while it reads, the reading ends, its threads with
// it; stopped only once all is read, it is complete.
TEST(FileReading, StopsUnderWayWhenItsProgressSaysSo) {
    const std::string bytes = LargeFileBytes();
    const std::string path = WriteTemporary(bytes);
    bool stoppedAtTheEnd = false;
    int calls = 0;
    const FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t total) {
        if (++calls < 2) {
            return true;
        }
        stoppedAtTheEnd = done == total;
        return false;
    });
    std::filesystem::remove(path);
    EXPECT_GE(calls, 2);
    EXPECT_EQ(read.parser.has_value(), stoppedAtTheEnd);
    EXPECT_TRUE(read.error.empty());
}

TEST(FileReading, TotalsALargeFileInPiecesAsItsReadings) {
    const std::string bytes = LargeFileBytes();
    RecordingParser whole = ParsedWhole(bytes);
    whole.Finish();
    const std::string path = WriteTemporary(bytes);
    ExpectTotalsAs(path, whole);
    std::filesystem::remove(path);
}

// A file that loses its end while it is read says so, whichever way it is
// read; one that grows meanwhile is read as it was. The file is changed from
// the reading's first report of its progress, before it has read it all.
enum class Change { CutShort, Grown };

struct ChangeCase {
    const char* name;
    // The file's bytes; cut short, a third of them are left.
    std::function<std::string()> bytes;
    Change change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Repeated(const std::string& head, const std::string& line, std::size_t bytes) {
    std::string text = head;
    while (text.size() < bytes) {
        text += line;
    }
    return text;
}

std::string ReaderFile(std::size_t bytes) {
    return Repeated("Time       t(C)        R(ohm)\r\r\n", "12:00:00 +21.014    +1080.902\r\n",
                    bytes);
}

class ChangedWhileRead : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedWhileRead, SaysWhetherItWasCutShort) {
    const std::string bytes = GetParam().bytes();
    const std::string path = WriteTemporary(bytes);
    bool changed = false;
    const FileRead read = ReadRecordingFile(path, [&](std::uint64_t done, std::uint64_t) {
        if (!changed) {
            EXPECT_LT(done, bytes.size());
            if (GetParam().change == Change::CutShort) {
                std::filesystem::resize_file(path, bytes.size() / 3);
            } else {
                std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(0, 1000);
            }
            changed = true;
        }
        return true;
    });
    std::filesystem::remove(path);
    ASSERT_TRUE(changed);
    if (GetParam().change == Change::CutShort) {
        EXPECT_FALSE(read.parser);
        EXPECT_EQ(read.error, "the file became shorter while it was read");
    } else {
        EXPECT_TRUE(read.parser) << read.error;
        EXPECT_GE(read.bytes, bytes.size());
    }
}

// In pieces side by side; in one piece; the logger's day, read in turn.
const auto kLargeReaderFile = [] { return ReaderFile(40u << 20); };
const auto kSmallReaderFile = [] { return ReaderFile(1u << 20); };
const auto kDailyFile = [] {
    return Repeated("time,celsius,ohms\r\n", "2026-12-16T12:00:00.500+01:00,23.500,1091.234\r\n",
                    1u << 20);
};

INSTANTIATE_TEST_SUITE_P(
    FileReading, ChangedWhileRead,
    ::testing::Values(ChangeCase{"LargeReaderFileCutShort", kLargeReaderFile, Change::CutShort},
                      ChangeCase{"SmallReaderFileCutShort", kSmallReaderFile, Change::CutShort},
                      ChangeCase{"DailyFileCutShort", kDailyFile, Change::CutShort},
                      ChangeCase{"LargeReaderFileGrown", kLargeReaderFile, Change::Grown},
                      ChangeCase{"DailyFileGrown", kDailyFile, Change::Grown}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
