/*
 * Tests how readings are taken from two file formats and from a folder of daily files, and how
 * their offsets from UTC come out in the CSV export. A SeriesParser chooses the format from the
 * first line. ReadRecordingFile joins a folder's daily files into one series, in which line
 * numbers and times run on from file to file. The folder tests write their input to a temporary
 * folder that lasts for one test.
 */
#include "recording/csv_export.h"
#include "recording/file_reading.h"
#include "recording/summary_table.h"
#include "tests/support/time_zone.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// One reading without a date. In a file that is not a day's, it would show up as an extra reading
// if that file were read.
const std::string kReaderBytes = "Time       t(C)        R(ohm)\r\r\n"
                                 "12:00:00 +1.000     +2.000   \r\n";
const std::string kDay1 = "time,celsius,ohms\r\n"
                          "2026-12-16T23:59:58.500+01:00,23.500,1091.234\r\n"
                          "2026-12-16T23:59:59.500+01:00,23.501,1091.238\r\n";
// Goes on one second after kDay1, across midnight. The bad line is the third of its own file,
// counting the header.
const std::string kDay2 = "time,celsius,ohms\r\n"
                          "2026-12-17T00:00:00.500+01:00,23.502,1091.242\r\n"
                          "garbage\r\n";

// FirstDate counts whole days, so 1970-01-02 would be 1.
std::int64_t DaysSince1970(std::chrono::year_month_day date) {
    return std::chrono::sys_days(date).time_since_epoch().count();
}

struct StartCase {
    const char* name;
    std::string bytes;
    std::size_t readings;
    std::size_t problems;
    // Whether the bytes alone give a date, without a call to KnowFirstDate.
    bool dated;
};

class FirstBytes : public ::testing::TestWithParam<StartCase> {};

// However the bytes arrive, a byte at a time as from a file being written or all
// at once, the first line alone chooses how they are read.
TEST_P(FirstBytes, ChooseTheFormat) {
    SeriesParser whole;
    whole.Feed(GetParam().bytes);
    whole.Finish();
    SeriesParser trickle;
    for (const char byte : GetParam().bytes) {
        trickle.Feed(std::string_view(&byte, 1));
    }
    trickle.Finish();
    for (const SeriesParser* parser : {&whole, &trickle}) {
        EXPECT_EQ(parser->File().readings.size(), GetParam().readings);
        EXPECT_EQ(parser->File().problems.size(), GetParam().problems);
        EXPECT_EQ(parser->FirstDate().has_value(), GetParam().dated);
    }
}

// An unfinished logger's header does not choose the logger's format, and at Finish it counts as
// one bad line. In AnotherCsv one different column name is enough to make both lines problems.
INSTANTIATE_TEST_SUITE_P(
    Starts, FirstBytes,
    ::testing::Values(StartCase{"ReadersFile", kReaderBytes, 1, 0, false},
                      StartCase{"LoggersFile", kDay1, 2, 0, true},
                      StartCase{"Empty", "", 0, 0, false},
                      StartCase{"StartOfTheLoggersHeaderOnly", "time,cel", 0, 1, false},
                      StartCase{"AnotherCsv", "time,celsius,kelvin\r\n1,2,3\r\n", 0, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

class DayFolder : public ::testing::Test {
protected:
    // m_folder is initialised before this body runs. The folder is made and removed for each test,
    // so none sees another's files.
    DayFolder() { std::filesystem::create_directory(m_folder); }
    ~DayFolder() override { std::filesystem::remove_all(m_folder); }

    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before it is read.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::string Folder() const { return m_folder.string(); }

private:
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path m_folder =
        std::filesystem::path(testing::TempDir()) / ("days-" + std::to_string(getpid()));
};

TEST_F(DayFolder, IsReadAsOneSeriesInDayOrderNamingTheFileOfEachProblem) {
    // Written later day first, so that day order cannot come from the order of creation.
    Write("teskvarnol-2026-12-17.csv", kDay2);
    Write("teskvarnol-2026-12-16.csv", kDay1);
    Write("notes.txt", kReaderBytes);
    Write("teskvarnol-2026-12-16.csv.bak", kReaderBytes);
    const FileRead read = ReadRecordingFile(Folder());
    ASSERT_TRUE(read.parser) << read.error;
    const RecordingFile& file = read.parser->File();
    ASSERT_EQ(file.recordings.size(), 2U);
    ASSERT_EQ(file.readings.size(), 3U);
    // 23:59:59.500 is 86399500 ms into the first day. The next reading, at 00:00:00.500, counts on
    // from there instead of starting again near zero.
    EXPECT_EQ(file.readings[1].Milliseconds(), 86'399'500);
    EXPECT_EQ(file.readings[2].Milliseconds(), 86'400'500);
    EXPECT_EQ(read.parser->FirstDate(),
              DaysSince1970(std::chrono::year(2026) / std::chrono::December / 16));
    ASSERT_EQ(file.problems.size(), 1U);
    // A problem's line counts over the whole series; FileLineOf turns it back into a file and the
    // line within it.
    EXPECT_EQ(file.FileLineOf(file.problems[0].line),
              std::pair(std::string_view("teskvarnol-2026-12-17.csv"), std::size_t{3}));
    EXPECT_EQ(file.FileLineOf(2), std::pair(std::string_view("teskvarnol-2026-12-16.csv"), 2UL));
    // The last day's file is the one to follow.
    ASSERT_EQ(read.files.size(), 2U);
    EXPECT_EQ(read.files.back().path, Path("teskvarnol-2026-12-17.csv"));
    // Both describe the last file alone, not the sum of the days.
    EXPECT_EQ(read.bytes, kDay2.size());
    EXPECT_EQ(read.tail, kDay2);
}

// A link to a day's file that is gone, a folder named like a day: each is a
// problem that names it, and the other days are read.
TEST_F(DayFolder, NamesAnEntryThatIsNoReadableDayAndReadsTheOthers) {
    Write("teskvarnol-2026-12-16.csv", kDay1);
    Write("teskvarnol-2026-12-17.csv", kDay2);
    // The link's target does not exist, which gives ENOENT below; the folder named like a day
    // gives EISDIR.
    std::filesystem::create_symlink(Path("moved-away.csv"), Path("teskvarnol-2026-12-18.csv"));
    std::filesystem::create_directory(Path("teskvarnol-2026-12-15.csv"));
    const FileRead read = ReadRecordingFile(Folder());
    ASSERT_TRUE(read.parser) << read.error;
    const RecordingFile& file = read.parser->File();
    EXPECT_EQ(file.recordings.size(), 2U);
    EXPECT_EQ(file.readings.size(), 3U);
    ASSERT_GE(file.problems.size(), 2U);
    EXPECT_EQ(file.problems[0],
              (Problem{0, ProblemKind::UnreadableEntry,
                       "teskvarnol-2026-12-15.csv: " + std::string(std::strerror(EISDIR))}));
    EXPECT_EQ(file.problems[1],
              (Problem{0, ProblemKind::UnreadableEntry,
                       "teskvarnol-2026-12-18.csv: " + std::string(std::strerror(ENOENT))}));
    std::ostringstream listed;
    WriteProblems(listed, "DAYS", file);
    EXPECT_TRUE(listed.str().starts_with(
        "DAYS: not a readable daily file: teskvarnol-2026-12-15.csv: Is a directory\n"))
        << listed.str();
}

TEST_F(DayFolder, WithoutDaysIsAnEmptySeriesAndAMissingOneCannotBeRead) {
    Write("notes.txt", kReaderBytes);
    // A folder without days still gives a parser, while the missing folder below gives none.
    const FileRead empty = ReadRecordingFile(Folder());
    ASSERT_TRUE(empty.parser);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_TRUE(empty.parser->File().recordings.empty());
    EXPECT_FALSE(ReadRecordingFile(Path("gone/")).parser);
}

// In the night summer time ends, 02:30 comes twice; the export keeps each row's
// own offset, whatever the zone of the machine that reads it.
TEST(DailyFileExport, KeepsEachRowsOffsetFromUtc) {
    // UTC differs from both offsets in the rows, so an export that used the machine's zone would
    // show.
    const TimeZone zone("UTC");
    SeriesParser parser;
    parser.Feed("time,celsius,ohms\r\n"
                "2026-10-25T02:30:00.000+02:00,1.000,2.000\r\n"
                "2026-10-25T02:30:00.000+01:00,1.000,2.000\r\n");
    parser.Finish();
    const std::vector<std::size_t> chosen{0};
    std::ostringstream out;
    WriteCsv(out, parser.File(), chosen, {}, parser.FirstDate());
    const std::string csv = out.str();
    const std::size_t summer = csv.find(",2026-10-25T02:30:00.000+02:00,");
    EXPECT_NE(summer, std::string::npos) << csv;
    // Searching on from the first match checks the order of the rows too.
    EXPECT_NE(csv.find(",2026-10-25T02:30:00.000+01:00,", summer + 1), std::string::npos) << csv;
}

} // namespace
