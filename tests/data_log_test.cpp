/*
 * Plays whole sessions through the reader dialog and compares U_data.txt byte for byte with the
 * header, reading lines and end lines they should leave. Replies are queued before Run, each tick
 * lets the reader take one, and a reading queued as number n is expected as NthLine(n), so the
 * file shows which readings were written. Start comes before REC in these sessions, because it
 * takes over the interval and makes recording possible. End, Stop and Exit are each tried as the
 * way a recording ends. A further fixture repeats one session for a file that could not be opened
 * at the start.
 */
#include "measure/run_flags.h"
#include "platform/text_stream.h"
#include "platform/wall_clock.h"
#include "support/data_file.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"
#include "support/replies.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class DataLog : public ReaderTest {
protected:
    // The lines carry the time of day, so the expected text can be built only with a fixed clock.
    DataLog() { FixCurrentTimeForTesting(kFixedTime); }

    // Numbers start at 1 and match those of NthLine. Call it before Run, so that the replies are
    // waiting when the ticks come.
    void QueueReadings(int count) const {
        for (int n = 1; n <= count; ++n) {
            sim->QueueReply(NthReply(n));
        }
    }
};

struct IntervalCase {
    const char* name;
    // Typed into the field as text, which lets a case enter zero or a negative number.
    const char* interval;
    // The numbers of the readings, out of the seven queued, that must reach the file.
    std::vector<int> written;
};

// Makes GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const IntervalCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class SaveInterval : public DataLog, public ::testing::WithParamInterface<IntervalCase> {};

// The first reading after REC is written and the next ones are counted from it: an interval of 3
// gives readings 1, 4 and 7. With 0 or -2 no reading is written, but the header and the end line
// still are.
TEST_P(SaveInterval, WritesTheFirstReadingAfterRecAndThenEveryNth) {
    QueueReadings(7);
    Run([&](const ReaderUser& reader) {
        reader.TypeInterval(GetParam().interval);
        reader.Start();
        reader.Click(IDC_REC);
        reader.Ticks(7);
        reader.Click(IDC_END);
    });
    std::string expected = kHeader;
    for (int n : GetParam().written) {
        expected += NthLine(n);
    }
    EXPECT_EQ(FileBytes(), expected + kEnd);
}

INSTANTIATE_TEST_SUITE_P(Intervals, SaveInterval,
                         ::testing::Values(IntervalCase{"One", "1", {1, 2, 3, 4, 5, 6, 7}},
                                           IntervalCase{"Three", "3", {1, 4, 7}},
                                           IntervalCase{"Zero", "0", {}},
                                           IntervalCase{"Negative", "-2", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataLog, RecThenEndWritesAHeaderAndAnEndLine) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        EXPECT_EQ(reader.Text(IDC_REC_STATE), "Recording...");
        EXPECT_FALSE(reader.Enabled(IDC_REC));
        EXPECT_TRUE(reader.Enabled(IDC_END));
        reader.Click(IDC_END);
        // A single space, not an empty text, stands in the field while nothing is recorded.
        EXPECT_EQ(reader.Text(IDC_REC_STATE), " ");
        EXPECT_TRUE(reader.Enabled(IDC_REC));
        EXPECT_FALSE(reader.Enabled(IDC_END));
    });
    EXPECT_EQ(FileBytes(), kHeader + kEnd);
}

// The first run's reply, still on its way when the second Start purged, is
// stale behind the reply to the second run's command: only that one is taken.
TEST_F(DataLog, StopEndsARecordingAndDisablesRecAndEnd) {
    QueueReadings(2);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_STOP);
        // The file is there from the start but stays empty, since the header comes with REC and
        // not with Start.
        EXPECT_EQ(FileBytes(), "");
        reader.Start();
        reader.Click(IDC_REC);
        reader.Tick();
        // Stop writes the end line itself, so no click on End is needed before it.
        reader.Click(IDC_STOP);
        EXPECT_EQ(reader.Text(IDC_REC_STATE), " ");
        EXPECT_FALSE(reader.Enabled(IDC_REC));
        EXPECT_FALSE(reader.Enabled(IDC_END));
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(2) + kEnd);
}

TEST_F(DataLog, ExitEndsARecordingAndClosesTheFile) {
    QueueReadings(1);
    const INT_PTR result = Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Tick();
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_pDataFile, nullptr);
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + kEnd);
    std::string whyNot;
    // Opening for append is refused while another writer holds the file, so getting a stream here
    // shows that Exit gave up the hold as well as clearing the pointer.
    EXPECT_NE(TextStream::Open("U_data.txt", "a", whyNot), nullptr) << "still held: " << whyNot;
}

TEST_F(DataLog, ExitWithoutARecordingOnlyClosesTheFile) {
    const INT_PTR result = Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_pDataFile, nullptr);
    EXPECT_EQ(FileBytes(), "");
}

TEST_F(DataLog, AWideValueLengthensTheLineAndIsNotCut) {
    // The reply's second value comes first in the line. The nine characters of 12345.678 are all
    // kept, and the blank after 1091.347 is not written.
    sim->QueueReply(Reply(0x88, "1091.347 ", "12345.678"));
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Tick();
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), kHeader + TimeOfDay() + "+12345.678  +1091.347\r\n" + kEnd);
}

// Five ticks take five replies, two of them state replies that leave no line. With an interval of
// 2, reading 1 is written, reading 2 is passed over and reading 3 is written.
TEST_F(DataLog, StateRepliesNeitherWriteNorCount) {
    sim->QueueReply(NthReply(1));
    sim->QueueReply(Reply(0x85, "1", "2"));
    sim->QueueReply(Reply(0x84, "1", "2"));
    sim->QueueReply(NthReply(2));
    sim->QueueReply(NthReply(3));
    Run([&](const ReaderUser& reader) {
        reader.TypeInterval("2");
        reader.Start();
        reader.Click(IDC_REC);
        reader.Ticks(5);
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(3) + kEnd);
}

// The 5 typed after Start must not count yet: with it reading 2 would be missing, while both
// readings are expected.
TEST_F(DataLog, TakesTheIntervalFromTheLastStartNotFromTheField) {
    QueueReadings(2);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.TypeInterval("5");
        reader.Click(IDC_REC);
        reader.Ticks(2);
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(2) + kEnd);
}

TEST_F(DataLog, AppendsToAnExistingFile) {
    {
        // Binary mode keeps the CR LF as given on every platform, and the block closes the stream
        // before the dialog opens the file.
        std::ofstream existing("U_data.txt", std::ios::binary);
        existing << "earlier run\r\n";
    }
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        reader.Click(IDC_END);
    });
    EXPECT_EQ(FileBytes(), "earlier run\r\n" + kHeader + kEnd);
}

// U_data.txt cannot be opened at start: the box says so before the instrument is
// detected, and then every recording says at REC that nothing is written, once,
// with the dialog already as a recording leaves it; and the reader runs on.
class WithoutADataFile : public DataLog {
protected:
    // Two full recordings and a third that Exit ends, which makes three clicks on REC. The checks
    // in whileOpen run while a box is showing, so they see the dialog's state at that moment.
    void RecordTwiceAndExit() {
        boxes.whileOpen = [&](const ShownBox& box) {
            if (box.text.starts_with(kCannotOpen)) {
                EXPECT_EQ(g_bDeviceFound, 0);
            }
        };
        QueueReadings(4);
        const INT_PTR result = Run([&](const ReaderUser& reader) {
            reader.Start();
            // Replaces the check for the opening box, which has been shown by now; from here on
            // the boxes come from REC.
            boxes.whileOpen = [&](const ShownBox&) {
                EXPECT_FALSE(reader.Enabled(IDC_REC));
                EXPECT_TRUE(reader.Enabled(IDC_END));
                EXPECT_EQ(reader.Text(IDC_REC_STATE), "Recording...");
            };
            for (int recording = 0; recording < 2; ++recording) {
                reader.Click(IDC_REC);
                reader.Ticks(2);
                reader.Click(IDC_END);
            }
            reader.Click(IDC_REC);
            // The handler refers to `reader`, which must not be used after Run has returned, so it
            // is dropped here.
            boxes.whileOpen = nullptr;
            reader.Click(IDC_EXIT);
        });
        EXPECT_EQ(result, IDOK);
    }

    // The boxes of RecordTwiceAndExit in order: one from opening the file, then one for each of
    // the three clicks on REC. Ticks, End and Exit add none.
    static std::vector<CString> BoxesSaying(const std::string& whyNot) {
        const CString cannotWrite = DataFileBox(kCannotWrite, whyNot);
        return {DataFileBox(kCannotOpen, whyNot), cannotWrite, cannotWrite, cannotWrite};
    }
};

TEST_F(WithoutADataFile, AFolderInItsPlaceIsSaidWithTheSystemsReason) {
    ASSERT_TRUE(std::filesystem::create_directory("U_data.txt"));
    RecordTwiceAndExit();
    EXPECT_EQ(boxes.Texts(), BoxesSaying(SystemReasonForAppendingTo("U_data.txt")));
}

// Another reader records into the file: it is neither written nor emptied, and
// the other reader's recording goes on.
TEST_F(WithoutADataFile, AFileAnotherReaderRecordsIntoIsLeftToIt) {
    std::string whyNot;
    // Has to stay open during the whole session, since the open stream is what holds the file.
    const auto otherReader = TextStream::Open("U_data.txt", "a", whyNot);
    ASSERT_NE(otherReader, nullptr) << whyNot;
    ASSERT_TRUE(otherReader->Write("the other reader's line\n", whyNot)) << whyNot;
    RecordTwiceAndExit();
    EXPECT_EQ(boxes.Texts(), BoxesSaying(TextStream::kHeldByAnotherWriter));
    EXPECT_EQ(FileBytes(), "the other reader's line\r\n");
    // Writing once more after the session shows that the other stream still works and that its
    // lines follow each other with nothing in between.
    EXPECT_TRUE(otherReader->Write("and its next\n", whyNot)) << whyNot;
    EXPECT_EQ(FileBytes(), "the other reader's line\r\nand its next\r\n");
}

// A name beyond ASCII is shown as the dialog shows text, one byte to a character.
TEST_F(WithoutADataFile, TheFullPathIsShownInTheDialogsCharacters) {
    const std::filesystem::path folder = std::filesystem::current_path();
    // Makes both levels at once. The inner folder bears the data file's name, so opening it fails
    // and a box with the full path appears.
    std::filesystem::create_directories(std::filesystem::path(u8"caf\u00e9") / "U_data.txt");
    // The data file's name is relative, so the working directory decides which path the box shows.
    // `folder` was taken before this change and is the part in front of it.
    std::filesystem::current_path(std::filesystem::path(u8"caf\u00e9"));
    const std::string whyNot = SystemReasonForAppendingTo("U_data.txt");
    Run([&](const ReaderUser& reader) { reader.Click(IDC_EXIT); });
    const char separator = std::filesystem::path::preferred_separator;
    // The accented letter is expected as the single byte E9, not as the two bytes it has in UTF-8.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kCannotOpen + "\n" + folder.string() + separator +
                                                  "caf\xe9" + separator + "U_data.txt: " + whyNot});
}

// Exit closes the file before the framework reads the fields back; when that
// reading refuses the interval, the dialog stays open without a file (Stop then
// puts the interval back into its field).
TEST_F(DataLog, ARecordingAfterARefusedExitSaysThatExitClosedTheFile) {
    // The first Exit closes the file and is then refused because of "abc". Stop restores the
    // number, so the second Start and the last Exit go through without another box. The file stays
    // empty because it was closed before any recording began.
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.TypeInterval("abc");
        reader.Click(IDC_EXIT);
        reader.Click(IDC_STOP);
        reader.Start();
        reader.Click(IDC_REC);
        reader.Click(IDC_END);
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Please enter an integer.",
                                                   DataFileBox(kCannotWrite, "closed by Exit")}));
    EXPECT_EQ(FileBytes(), "");
}

TEST_F(DataLog, EndIsRefusedOnceTheInstrumentIsLostAndExitWritesTheEndLine) {
    sim->SetSilent(true);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        // Eleven ticks without a reply are enough for the reader to give the instrument up.
        reader.Ticks(11);
        EXPECT_EQ(g_bDeviceFound, 0);
        reader.Click(IDC_END);
        EXPECT_EQ(FileBytes(), kHeader);
        EXPECT_EQ(reader.Text(IDC_REC_STATE), "Recording...");
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(FileBytes(), kHeader + kEnd);
}

// Readings 1 and 2 arrive before REC and are not written. The first recording takes 3 to 5 and the
// second 6 and 7. Stop has already written the second end line, so Exit adds nothing.
TEST_F(DataLog, RecordsAWholeSessionByteForByte) {
    QueueReadings(7);
    const INT_PTR result = Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Ticks(2);
        reader.Click(IDC_REC);
        reader.Ticks(3);
        reader.Click(IDC_END);
        reader.Click(IDC_REC);
        reader.Ticks(2);
        reader.Click(IDC_STOP);
        reader.Click(IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(FileBytes(), kHeader + NthLine(3) + NthLine(4) + NthLine(5) + kEnd + kHeader +
                               NthLine(6) + NthLine(7) + kEnd);
}

} // namespace
