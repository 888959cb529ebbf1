/*
 * Checks how the logger's CSV becomes readings, first row by row through ParseLoggerCsvRow and
 * then as a stream through LoggerCsvParser. A header line begins a recording, and the day of the
 * first reading taken is the origin from which the times of all readings count. Feed may be given
 * the bytes in any pieces; Finish tells the parser that no more will come, which settles a last
 * line without a line end. Lines that give no reading are listed in problems.
 */
#include "recording/logger_csv_parser.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct RowCase {
    const char* name;
    const char* row;
    LoggerCsvRowParse expected;
    // The three values are compared just for rows expected to be Read, so the refused cases leave
    // them at zero.
    std::int32_t secondOfDay = 0;
    std::int32_t milliCelsius = 0;
    std::int32_t milliOhms = 0;
};

class LoggerCsvRowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(LoggerCsvRowText, GivesItsPartsOrSaysWhyNot) {
    LoggerCsvRow row;
    // Asserted rather than expected, because the parts of the row mean something only when the
    // outcome is the right one.
    ASSERT_EQ(ParseLoggerCsvRow(GetParam().row, row), GetParam().expected);
    if (GetParam().expected == LoggerCsvRowParse::Read) {
        EXPECT_EQ(row.secondOfDay, GetParam().secondOfDay);
        EXPECT_EQ(row.milliCelsius, GetParam().milliCelsius);
        EXPECT_EQ(row.milliOhms, GetParam().milliOhms);
    }
}

// The second of the day is the local time as written, with neither offset nor milliseconds
// applied: 07:40:01.002+01:00 gives 7 * 3600 + 40 * 60 + 1 = 27601. A wrong number of decimals or
// a day that does not exist is Malformed. OutOfRange is for a well-formed number that is too
// large, such as 99999999.000 ohms, whose 99,999,999,000 thousandths do not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoggerCsvRowText,
    ::testing::Values(RowCase{"Reading", "2026-12-16T07:40:01.002+01:00,23.500,1091.234",
                              LoggerCsvRowParse::Read, 27601, 23500, 1091234},
                      RowCase{"BelowZeroWestOfUtc", "2026-12-16T23:59:59.999-03:30,-40.000,842.710",
                              LoggerCsvRowParse::Read, 86399, -40000, 842710},
                      RowCase{"TwoDecimals", "2026-12-16T07:40:01.002+01:00,23.50,1091.234",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"CommaForPoint", "2026-12-16T07:40:01.002+01:00,23,500,1091.234",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"NoOffset", "2026-12-16T07:40:01.002,23.500,1091.234",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"NoSuchDay", "2026-02-30T07:40:01.002+01:00,23.500,1091.234",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"HourTwentyFour", "2026-12-16T24:00:00.000+01:00,23.500,1091.234",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"CutShort", "2026-12-16T07:40:01.002+01:00,23.500,1091.2",
                              LoggerCsvRowParse::Malformed},
                      RowCase{"TooLarge", "2026-12-16T07:40:01.002+01:00,23.500,99999999.000",
                              LoggerCsvRowParse::OutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

// Together the two days hold three readings one second apart, with midnight between the second and
// the third.
constexpr const char* kDay1 = "time,celsius,ohms\r\n"
                              "2026-12-16T23:59:58.500+01:00,23.500,1091.234\r\n"
                              "2026-12-16T23:59:59.500+01:00,23.501,1091.238\r\n";
constexpr const char* kDay2 = "time,celsius,ohms\r\n"
                              "2026-12-17T00:00:00.500+01:00,23.502,1091.242\r\n";

TEST(LoggerCsvParser, ReadsAFolderOfDaysAsOneSeriesARecordingADay) {
    LoggerCsvParser parser;
    parser.Feed(kDay1);
    parser.Feed(kDay2);
    parser.Finish();
    const RecordingFile& file = parser.File();
    ASSERT_EQ(file.recordings.size(), 2U);
    EXPECT_TRUE(file.problems.empty());
    ASSERT_EQ(file.readings.size(), 3U);
    EXPECT_EQ(file.readings[0].Milliseconds(), 86'398'500);
    // Half a second past midnight is 86,400,000 + 500, so times keep growing over the days instead
    // of starting again at 0.
    EXPECT_EQ(file.readings[2].Milliseconds(), 86'400'500);
    EXPECT_EQ(file.readings[2].milliCelsius, 23502);
    EXPECT_EQ(file.recordings[1].headerLine, 4U);
    EXPECT_EQ(file.recordings[1].firstReading, 2U);
    // The header of the next day ends the recording before it. Nothing follows the last recording,
    // and Finish does not mark it as ended.
    EXPECT_TRUE(file.recordings[0].Ended());
    EXPECT_FALSE(file.recordings[1].Ended());
    EXPECT_EQ(parser.FirstDate(),
              std::chrono::year_month_day(std::chrono::year(2026), std::chrono::December,
                                          std::chrono::day(16)));
}

TEST(LoggerCsvParser, TakesTheBytesInAnyPiecesAsItTakesThemWhole) {
    const std::string bytes = std::string(kDay1) + kDay2;
    LoggerCsvParser whole;
    whole.Feed(bytes);
    // All three sizes are shorter than a row, so rows arrive torn; pieces of one byte also part
    // each \r from its \n. No Finish is needed here, as the last line has its line end.
    for (std::size_t size : {1U, 7U, 30U}) {
        LoggerCsvParser pieces;
        for (std::size_t at = 0; at < bytes.size(); at += size) {
            pieces.Feed(std::string_view(bytes).substr(at, size));
        }
        EXPECT_EQ(pieces.File().readings.size(), whole.File().readings.size()) << size;
        EXPECT_EQ(pieces.LinesRead(), whole.LinesRead()) << size;
    }
}

TEST(LoggerCsvParser, ReportsEveryLineThatGivesNoReading) {
    LoggerCsvParser parser;
    // Of the six lines just the fourth gives a reading. The first is dated a day earlier but is
    // refused for want of a header, so it does not set the first day; that becomes December 17,
    // and the December 16 row after it falls before the origin.
    parser.Feed("2026-12-16T07:40:01.002+01:00,23.500,1091.234\r\n" // before a header
                "time,celsius,ohms\r\n"
                "garbage\r\n"
                "2026-12-17T07:40:01.002+01:00,23.500,1091.234\r\n"
                "2026-12-16T07:40:01.002+01:00,23.500,1091.234\r\n" // before the first day
                "2026-12-17T07:40:02.002+01:00,23.5");
    // The last line has no line end, so the parser cannot tell a torn row from one still arriving
    // until it is told that the input is over.
    parser.Finish();
    const RecordingFile& file = parser.File();
    EXPECT_EQ(file.readings.size(), 1U);
    ASSERT_EQ(file.problems.size(), 4U);
    EXPECT_EQ(file.problems[0].kind, ProblemKind::ReadingOutsideRecording);
    EXPECT_EQ(file.problems[1].kind, ProblemKind::UnknownLine);
    EXPECT_EQ(file.problems[2].kind, ProblemKind::ValueOutOfRange);
    EXPECT_EQ(file.problems[3].kind, ProblemKind::TornLine);
    EXPECT_EQ(file.problems[3].line, 6U);
}

// A reading's time holds thousands of years in milliseconds; a row beyond is
// out of range, not placed at a time it did not have.
TEST(LoggerCsvParser, TakesNoRowBeyondTheTimeAReadingHolds) {
    LoggerCsvParser parser;
    // The first row puts the origin in year 1. The row 2000 years later still fits, the one almost
    // 10,000 years later does not.
    parser.Feed("time,celsius,ohms\r\n"
                "0001-01-01T00:00:00.000+00:00,1.000,2.000\r\n"
                "2001-01-01T00:00:00.250+00:00,1.000,2.000\r\n"
                "9999-12-31T23:59:59.000+00:00,1.000,2.000\r\n");
    const RecordingFile& file = parser.File();
    ASSERT_EQ(file.readings.size(), 2U);
    // 2000 years are 730,485 days. The LL suffix makes the product 64 bits wide, as about 6.3 *
    // 10^13 milliseconds would overflow an int, and the 250 shows that no millisecond is lost at
    // that distance.
    EXPECT_EQ(file.readings[1].Milliseconds(),
              (std::chrono::sys_days{std::chrono::year{2001} / 1 / 1} -
               std::chrono::sys_days{std::chrono::year{1} / 1 / 1})
                          .count() *
                      86'400'000LL +
                  250);
    ASSERT_EQ(file.problems.size(), 1U);
    EXPECT_EQ(file.problems[0].kind, ProblemKind::ValueOutOfRange);
}

} // namespace
