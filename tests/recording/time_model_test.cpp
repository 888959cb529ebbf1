// One time model for both kinds of file: each reading's instant, with its
// milliseconds and its own offset from UTC once the date is known, and the time
// elapsed between readings in real time, across both clock changes, readings
// below a second apart and gaps. What the export writes shows it.

#include "recording/csv_export.h"
#include "recording/file_reading.h"
#include "recording/recording_summary.h"
#include "recording/series_parser.h"
#include "tests/support/time_zone.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// One file and the rows its export must give. A reader's file has no date of its own, so a case
// may supply one; the daily files carry theirs in each row.
struct TimeCase {
    const char* name;
    // A U_data.txt, or the logger's daily file.
    std::string bytes;
    // For a U_data.txt, the date the user gave for its first day.
    std::optional<std::chrono::year_month_day> date;
    // Of each row: time_of_day,elapsed_s then, with a date, timestamp,unix_ms.
    std::vector<std::string> rows;
};

// Names the case in a failure instead of printing its bytes.
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kHeader = "Time       t(C)        R(ohm)\r\r\n";
const std::string kDailyHeader = "time,celsius,ohms\r\n";

// Makes a file of one finished recording from times of day. The two values stay the same
// throughout, which PlacesEachReadingAtItsInstant relies on to find its columns.
std::string Reader(std::initializer_list<const char*> times) {
    std::string bytes = kHeader;
    for (const char* time : times) {
        bytes += std::string(time) + " +1.000     +2.000   \r\n";
    }
    return bytes + "end recording\r\r\n";
}

// The same for the daily format, where a time carries its date and offset and no end line follows.
std::string Daily(std::initializer_list<const char*> times) {
    std::string bytes = kDailyHeader;
    for (const char* time : times) {
        bytes += std::string(time) + ",1.000,2.000\r\n";
    }
    return bytes;
}

// In Europe/Berlin the clock goes from 03:00 back to 02:00 on this date, so the hour from 02:00
// comes first at +02:00 and then at +01:00.
constexpr std::chrono::year_month_day kAutumn{std::chrono::year{2026}, std::chrono::October,
                                              std::chrono::day{25}};
// On this date the clock jumps from 02:00 to 03:00, and the offset from +01:00 to +02:00.
constexpr std::chrono::year_month_day kSpring{std::chrono::year{2026}, std::chrono::March,
                                              std::chrono::day{29}};

class TimeModel : public ::testing::TestWithParam<TimeCase> {};

// What the summary of the file shows, read as --summary reads it: in totals only.
std::vector<RecordingSummary> SummariesOf(const std::string& bytes,
                                          std::optional<std::int64_t> firstDate) {
    // The process id keeps test processes that run side by side from sharing the file.
    const std::string path = testing::TempDir() + "time-model-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<RecordingSummary> summaries;
    // Captures summaries by reference, so it must not be called after this function returns.
    const RecordingParser::RecordingDone done = [&](std::size_t, const Recording& recording,
                                                    const RecordingTotals& totals) {
        summaries.push_back(Summarise(recording, totals));
    };
    // Recordings may reach done while the file is read. DropRecordings below hands over what
    // remains, where true includes one without an end line, as in the daily files.
    FileRead read = ReadRecordingTotals(path, done, firstDate);
    std::filesystem::remove(path);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the check is followed by a
    // branch of its own.
    EXPECT_TRUE(read.parser) << read.error;
    if (read.parser) {
        read.parser->DropRecordings(done, true);
    }
    return summaries;
}

TEST_P(TimeModel, PlacesEachReadingAtItsInstant) {
    // The offsets of a reader's file come from this zone, as its lines have none.
    const TimeZone zone("Europe/Berlin");
    SeriesParser parser;
    parser.Feed(GetParam().bytes);
    parser.Finish();
    if (GetParam().date) {
        // The date arrives after the readings here, so a skipped hour has to be bridged in
        // readings already stored.
        parser.KnowFirstDate(std::chrono::sys_days{*GetParam().date}.time_since_epoch().count());
    }
    const RecordingFile& file = parser.File();
    ASSERT_TRUE(file.problems.empty());
    // A daily file gives its own first date. For a reader's file the case's date, if it has one,
    // goes to the export and the summary.
    std::optional<std::int64_t> firstDate = parser.FirstDate();
    if (GetParam().date) {
        firstDate = std::chrono::sys_days{*GetParam().date}.time_since_epoch().count();
    }
    // The timeline never runs back.
    for (std::size_t i = 1; i < file.readings.size(); ++i) {
        // Strictly less, because no two readings of a case share an instant, even where the clock
        // shows an earlier time.
        EXPECT_LT(file.readings[i - 1].Milliseconds(), file.readings[i].Milliseconds()) << i;
    }
    std::ostringstream out;
    const std::vector<std::size_t> all{0};
    WriteCsv(out, file, all, {}, firstDate);
    std::istringstream csv(out.str());
    std::string line;
    // Drops the column names, so that row i below belongs to reading i.
    std::getline(csv, line);
    std::vector<std::string> rows;
    for (std::size_t i = 0; std::getline(csv, line); ++i) {
        // The plot's timeline runs in the export's real time elapsed.
        ASSERT_LT(i, file.readings.size());
        // Elapsed time follows the second comma: 1,02:59:59.000,599.000 and so on leaves 599.000
        // at the front, to be cut at the next comma.
        const std::string elapsed = line.substr(line.find(',', line.find(',') + 1) + 1);
        // Comparing doubles exactly works here: dividing whole milliseconds by 1000 and reading
        // the same number as a decimal both round to the nearest double.
        EXPECT_EQ(
            static_cast<double>(file.readings[i].Milliseconds() - file.readings[0].Milliseconds()) /
                1000,
            std::stod(elapsed.substr(0, elapsed.find(','))))
            << line;
        // getline stops at the line feed and leaves the carriage return at the end.
        line.pop_back();
        // Without the recording and the values.
        std::string row = line.substr(2, line.find(',', line.find(',', 2) + 1) - 2);
        // So far row holds the time of day and the elapsed time, such as 02:59:59.000,599.000, cut
        // from behind the recording's number 1 and its comma. With a date the timestamp and
        // unix_ms are added.
        if (firstDate) {
            // 1.000 degrees Celsius are 33.800 Fahrenheit. The comma before 2.000 lies 7
            // characters past the start of the match, so + 8 lands on the ohms, and the next comma
            // begins the timestamp.
            const std::size_t ohms = line.find(',', line.find(",33.800,2.000") + 8);
            row += line.substr(ohms);
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rows, GetParam().rows);
    // The summary's start and duration, on the same timeline.
    const std::vector<RecordingSummary> summaries = SummariesOf(GetParam().bytes, firstDate);
    ASSERT_EQ(summaries.size(), 1U);
    // The start is what the clock showed, while the duration is real time. Across a clock change
    // the two do not add up to the clock time of the last reading.
    EXPECT_EQ(summaries[0].startMilliseconds, file.WallClockOf(0));
    EXPECT_EQ(summaries[0].durationMilliseconds,
              file.readings.back().Milliseconds() - file.readings.front().Milliseconds());
}

// In autumn 02:59:59 to 02:00:00 is one second of real time, so elapsed goes from 599 to 600, and
// 02:50 before the change to 03:00 after it makes 70 minutes, 4200 s. In spring 01:59:59 to
// 03:00:00 is 3601 s by the clock, but 1 s once the date is known. Daily rows need no date from
// the user, as their offsets tell the same: 02:59:59+02:00 and 02:00:00+01:00 lie a second apart.
// AnHourAway, without a date, keeps its hour as a gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeModel,
    ::testing::Values(
        // The hour from 02:00 comes twice; the timeline goes on forward.
        TimeCase{"AutumnInAReaderFileWithoutItsDate",
                 Reader({"02:50:00", "02:59:59", "02:00:00", "02:19:59"}),
                 std::nullopt,
                 {"02:50:00.000,0.000", "02:59:59.000,599.000", "02:00:00.000,600.000",
                  "02:19:59.000,1799.000"}},
        TimeCase{"AutumnInAReaderFileWithItsDate",
                 Reader({"02:50:00", "02:59:59", "02:00:00", "02:19:59", "03:00:00"}),
                 kAutumn,
                 {"02:50:00.000,0.000,2026-10-25T02:50:00.000+02:00,1792889400000",
                  "02:59:59.000,599.000,2026-10-25T02:59:59.000+02:00,1792889999000",
                  "02:00:00.000,600.000,2026-10-25T02:00:00.000+01:00,1792890000000",
                  "02:19:59.000,1799.000,2026-10-25T02:19:59.000+01:00,1792891199000",
                  "03:00:00.000,4200.000,2026-10-25T03:00:00.000+01:00,1792893600000"}},
        // Without the date an hour forward is a gap: nothing tells it from one.
        TimeCase{"SpringInAReaderFileWithoutItsDate",
                 Reader({"01:59:59", "03:00:00"}),
                 std::nullopt,
                 {"01:59:59.000,0.000", "03:00:00.000,3601.000"}},
        TimeCase{"SpringInAReaderFileWithItsDate",
                 Reader({"01:59:59", "03:00:00"}),
                 kSpring,
                 {"01:59:59.000,0.000,2026-03-29T01:59:59.000+01:00,1774745999000",
                  "03:00:00.000,1.000,2026-03-29T03:00:00.000+02:00,1774746000000"}},
        // Read on past the change, the readings of each hour in one run.
        TimeCase{"SpringInAReaderFileWithItsDateReadOn",
                 Reader({"01:59:58", "01:59:59", "03:00:00", "03:00:01", "04:00:01"}),
                 kSpring,
                 {"01:59:58.000,0.000,2026-03-29T01:59:58.000+01:00,1774745998000",
                  "01:59:59.000,1.000,2026-03-29T01:59:59.000+01:00,1774745999000",
                  "03:00:00.000,2.000,2026-03-29T03:00:00.000+02:00,1774746000000",
                  "03:00:01.000,3.000,2026-03-29T03:00:01.000+02:00,1774746001000",
                  "04:00:01.000,3603.000,2026-03-29T04:00:01.000+02:00,1774749601000"}},
        TimeCase{"AutumnInTheLoggersDays",
                 Daily({"2026-10-25T02:59:59.000+02:00", "2026-10-25T02:00:00.000+01:00",
                        "2026-10-25T03:00:00.000+01:00"}),
                 std::nullopt,
                 {"02:59:59.000,0.000,2026-10-25T02:59:59.000+02:00,1792889999000",
                  "02:00:00.000,1.000,2026-10-25T02:00:00.000+01:00,1792890000000",
                  "03:00:00.000,3601.000,2026-10-25T03:00:00.000+01:00,1792893600000"}},
        TimeCase{"SpringInTheLoggersDays",
                 Daily({"2026-03-29T01:59:59.800+01:00", "2026-03-29T03:00:00.000+02:00"}),
                 std::nullopt,
                 {"01:59:59.800,0.000,2026-03-29T01:59:59.800+01:00,1774745999800",
                  "03:00:00.000,0.200,2026-03-29T03:00:00.000+02:00,1774746000000"}},
        TimeCase{"ReadingsAFifthOfASecondApart",
                 Daily({"2026-12-16T07:40:00.000+01:00", "2026-12-16T07:40:00.200+01:00",
                        "2026-12-16T07:40:00.400+01:00", "2026-12-16T07:40:00.600+01:00",
                        "2026-12-16T07:40:00.800+01:00"}),
                 std::nullopt,
                 {"07:40:00.000,0.000,2026-12-16T07:40:00.000+01:00,1797403200000",
                  "07:40:00.200,0.200,2026-12-16T07:40:00.200+01:00,1797403200200",
                  "07:40:00.400,0.400,2026-12-16T07:40:00.400+01:00,1797403200400",
                  "07:40:00.600,0.600,2026-12-16T07:40:00.600+01:00,1797403200600",
                  "07:40:00.800,0.800,2026-12-16T07:40:00.800+01:00,1797403200800"}},
        TimeCase{"AnHourAway",
                 Reader({"10:00:00", "10:00:01", "11:00:01"}),
                 std::nullopt,
                 {"10:00:00.000,0.000", "10:00:01.000,1.000", "11:00:01.000,3601.000"}}),
    [](const auto& info) { return info.param.name; });

// A date given anew undoes what the one before bridged; readings that arrive
// later go on from the bridged timeline.
TEST(TimeModel, BridgesTheSkippedHourOnlyForTheDateGivenLast) {
    const TimeZone zone("Europe/Berlin");
    SeriesParser parser;
    // No Finish here, because more bytes are fed below.
    parser.Feed(kHeader + "01:59:59 +1.000     +2.000   \r\n03:00:00 +1.000     +2.000   \r\n");
    const auto know = [&](std::chrono::sys_days date) {
        parser.KnowFirstDate(date.time_since_epoch().count());
    };
    const auto elapsed = [&] {
        std::vector<std::int64_t> milliseconds;
        for (const Reading& reading : parser.File().readings) {
            milliseconds.push_back(reading.Milliseconds() -
                                   parser.File().readings.front().Milliseconds());
        }
        return milliseconds;
    };
    know(kSpring);
    // Parsed once the date is known, so it has to be placed a second after the bridged 03:00:00,
    // at 2000 and not at 3602000.
    parser.Feed("03:00:01 +1.000     +2.000   \r\n");
    EXPECT_EQ(elapsed(), (std::vector<std::int64_t>{0, 1000, 2000}));
    // At reading 2 the clock is 3600 s ahead of the timeline: the hour that was skipped.
    EXPECT_EQ(parser.File().ClockShiftOf(2), 3600);
    // The day after has no clock change, so the hour comes back as a gap, also for the reading
    // that arrived when it was already bridged: 3601 s and 3602 s.
    know(std::chrono::sys_days{kSpring} + std::chrono::days{1});
    EXPECT_EQ(elapsed(), (std::vector<std::int64_t>{0, 3601000, 3602000}));
    // No shift may be left over from the date before, or the clock times would be an hour off.
    EXPECT_TRUE(parser.File().clockShifts.empty());
    // Going back to the first date must bridge the hour again, and just once.
    know(kSpring);
    EXPECT_EQ(elapsed(), (std::vector<std::int64_t>{0, 1000, 2000}));
    // The clock times still show the whole step: 2000 ms elapsed and 3600000 ms skipped.
    EXPECT_EQ(parser.File().WallClockOf(2) - parser.File().WallClockOf(0), 3602000);
}

} // namespace
