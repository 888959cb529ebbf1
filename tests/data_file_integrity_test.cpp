/*
 * Runs the reader dialog against a U_data.txt that is awkward to record into: its size is capped
 * in mid-recording, its name belongs to a FIFO or a link, or it is read meanwhile. Replies are
 * queued on the simulated instrument first, then Run hands the test a ReaderUser that presses
 * buttons and passes ticks. Afterwards the file's bytes are compared with lines built from the
 * same reading numbers, and the message boxes with their exact texts. The fixture fixes the clock,
 * so that the times in those lines can be predicted.
 */
#include "platform/wall_clock.h"
#include "recording/file_reading.h"
#include "support/data_file.h"
#include "support/file_size_limit.h"
#include "support/modal.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a file size limit makes a write that crosses it say.
CString FileFullBox() {
    return DataFileBox(kCannotWrite, std::strerror(EFBIG));
}

class DataFileIntegrity : public ReaderTest {
protected:
    DataFileIntegrity() { FixCurrentTimeForTesting(kFixedTime); }
};

// A recording of three readings writes five lines; one of them meets a full file
// system after some of its bytes, and the space comes back right after it.
struct FullDiskCase {
    const char* name;
    // Counted from 0 in writing order: 0 is the header, 1 to 3 are the readings, 4 is the end
    // line.
    std::size_t failingLine;
    // Has to be less than the length of the failing line, or the write would succeed and no box
    // would come.
    std::size_t bytesThatFit;
};

void PrintTo(const FullDiskCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

// The fixture already brings the test base class, so the parameter is added through
// WithParamInterface rather than TestWithParam, which would bring a second one.
class FullDisk : public DataFileIntegrity, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, LeavesOnlyWholeLinesAndTheNextLineFollowsTheLastWholeOne) {
    for (int n = 1; n <= 3; ++n) {
        sim->QueueReply(NthReply(n));
    }
    Run([&](const ReaderUser& reader) {
        reader.Start();
        // One action per line of the file, in the order of `lines` below, so that failingLine
        // picks the same line in both lists.
        const std::vector<std::function<void()>> lineWriters = {
            [&] { reader.Click(IDC_REC); }, [&] { reader.Tick(); },         [&] { reader.Tick(); },
            [&] { reader.Tick(); },         [&] { reader.Click(IDC_END); },
        };
        for (std::size_t line = 0; line < lineWriters.size(); ++line) {
            // Lives for one pass of the loop, so the limit is gone before the next line is
            // written.
            std::optional<FileSizeLimit> full;
            if (line == GetParam().failingLine) {
                full.emplace(FileBytes().size() + GetParam().bytesThatFit);
            }
            lineWriters[line]();
        }
    });
    const std::vector<std::string> lines = {kHeader, NthLine(1), NthLine(2), NthLine(3), kEnd};
    std::string expected;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (line != GetParam().failingLine) {
            expected += lines[line];
        }
    }
    EXPECT_EQ(FileBytes(), expected);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{FileFullBox()});
}

INSTANTIATE_TEST_SUITE_P(Lines, FullDisk,
                         ::testing::Values(FullDiskCase{"HeaderAfterOneByte", 0, 1},
                                           FullDiskCase{"ReadingWithNothingLeft", 2, 0},
                                           FullDiskCase{"ReadingInTheMiddle", 2, 12},
                                           FullDiskCase{"ReadingShortOfItsLf", 2, 30},
                                           FullDiskCase{"EndInTheMiddle", 4, 8}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DataFileIntegrity, ReportsAFullDiskOnceWhileItLastsAndRecordsOnOnceSpaceReturns) {
    for (int n = 1; n <= 4; ++n) {
        sim->QueueReply(NthReply(n));
    }
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Tick();
        {
            // Ten bytes are too few for a reading, so both ticks in this block fail, yet a single
            // box is expected. The block's end lifts the limit before the fourth reading.
            const FileSizeLimit full(FileBytes().size() + 10);
            reader.Ticks(2);
        }
        reader.Tick();
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(4) + kEnd);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{FileFullBox()});
}

// The data file's name taken by something that is not a regular file.
struct NotAFileCase {
    const char* name;
    // False puts a link to /dev/null in the file's place instead.
    bool fifo;
    // Someone reads the FIFO, so it would take the lines if the reader wrote there.
    bool fifoRead;
};

void PrintTo(const NotAFileCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class NotARegularFile : public DataFileIntegrity,
                        public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotARegularFile, IsReportedAsAFileThatCannotBeOpenedAndGetsNothing) {
    if (GetParam().fifo) {
        ASSERT_EQ(mkfifo("U_data.txt", 0600), 0);
    } else {
        ASSERT_TRUE(QFile::link("/dev/null", "U_data.txt"));
    }
    // Opened before the dialog runs, so the FIFO has its reader by then. O_NONBLOCK keeps this
    // open from waiting for a writer.
    const int fifoReader = GetParam().fifoRead ? open("U_data.txt", O_RDONLY | O_NONBLOCK) : -1;
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Click(IDC_END);
    });
    // One box when the file is opened and one at REC; END adds none.
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{DataFileBox(kCannotOpen, "not a regular file"),
                                    DataFileBox(kCannotWrite, "not a regular file")}));
    if (fifoReader >= 0) {
        char byte = 0;
        // A result of 0 means that no writer has the FIFO open, -1 that nothing is there to read;
        // 1 would mean that a byte got through.
        EXPECT_LE(read(fifoReader, &byte, 1), 0);
        close(fifoReader);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(NotAFileCase{"FifoWithoutAReader", true, false},
                                           NotAFileCase{"FifoWithAReader", true, true},
                                           NotAFileCase{"LinkToADevice", false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DataFileIntegrity, WritesThroughALinkToARegularFile) {
    ASSERT_TRUE(QFile::link("recordings.txt", "U_data.txt"));
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Click(IDC_END);
    });
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(FileBytes("recordings.txt"), kHeader + kEnd);
}

// The viewer follows a file while a reader records into it: the hold the reader
// keeps on it is for writers only.
TEST_F(DataFileIntegrity, TheViewerReadsTheFileWhileItIsRecordedInto) {
    for (int n = 1; n <= 2; ++n) {
        sim->QueueReply(NthReply(n));
    }
    std::vector<std::size_t> readingsSeen;
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        for (int tick = 0; tick < 2; ++tick) {
            reader.Tick();
            // Read between two ticks with the recording still open, so a reading has to be in the
            // file by the end of its own tick.
            const FileRead read = ReadRecordingFile("U_data.txt");
            // A failed ASSERT leaves just this lambda; the comparison of readingsSeen below still
            // runs and fails too.
            ASSERT_TRUE(read.parser) << read.error;
            const RecordingFile& file = read.parser->File();
            ASSERT_EQ(file.recordings.size(), 1U);
            readingsSeen.push_back(file.ReadingsOf(file.recordings[0]).size());
        }
        reader.Click(IDC_END);
    });
    EXPECT_EQ(readingsSeen, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
