/*
 * Parses recordings from text and compares the CSV written from them with the exact bytes
 * expected. RecordingParser is fed first, and WriteCsv then takes its File together with a choice
 * of whole recordings or of runs of readings. Recordings are chosen by index from 0 but numbered
 * from 1 in the output. The last test adds a locale's separators and, given a day, the columns for
 * date and Unix time.
 */
#include "recording/csv_export.h"
#include "recording/recording_parser.h"
#include "tests/support/time_zone.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Indices 0 and 2 come out as recordings 1 and 3. Elapsed time carries across midnight: 23:59:59
// to 00:00:01 is 2.000 s, not a negative span. Fahrenheit is rounded to three decimals: 23.456 * 9
// / 5 + 32 = 74.2208 becomes 74.221. The last recording has no end line and is written all the
// same.
TEST(CsvExport, WritesTheChosenRecordingsByteForByte) {
    RecordingParser parser;
    parser.Feed("Time       t(C)        R(ohm)\r\r\n"
                "23:59:59 +23.456    +1091.347\r\n"
                "00:00:01 -0.001     +980.000 \r\n"
                "end recording\r\r\n"
                "Time       t(C)        R(ohm)\r\r\n"
                "08:00:00 +1.000     +2.000   \r\n"
                "end recording\r\r\n"
                "Time       t(C)        R(ohm)\r\r\n"
                "09:30:00 -40.000    +842.700 \r\n"
                "09:30:02 +100.000   +1385.000\r\n");
    const std::vector<std::size_t> chosen{0, 2};
    std::ostringstream out;
    WriteCsv(out, parser.File(), chosen);
    EXPECT_EQ(out.str(), "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n"
                         "1,23:59:59.000,0.000,23.456,74.221,1091.347\r\n"
                         "1,00:00:01.000,2.000,-0.001,31.998,980.000\r\n"
                         "3,09:30:00.000,0.000,-40.000,-40.000,842.700\r\n"
                         "3,09:30:02.000,2.000,100.000,212.000,1385.000\r\n");
}

TEST(CsvExport, WritesPartsOfRecordings) {
    RecordingParser parser;
    parser.Feed("Time       t(C)        R(ohm)\r\r\n"
                "10:00:00 +1.000     +2.000   \r\n"
                "10:00:01 +1.500     +2.000   \r\n"
                "10:00:02 +2.000     +2.000   \r\n");
    // A run gives the recording, its first reading and the number of readings: two from index 1
    // on. Elapsed time still counts from the start of the recording, so the first row says 1.000.
    const std::vector<ReadingRun> middle{{0, 1, 2}};
    std::ostringstream out;
    EXPECT_TRUE(WriteCsv(out, parser.File(), std::span<const ReadingRun>(middle)));
    EXPECT_EQ(out.str(), "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n"
                         "1,10:00:01.000,1.000,1.500,34.700,2.000\r\n"
                         "1,10:00:02.000,2.000,2.000,35.600,2.000\r\n");
    // Two readings from index 2 would need an index 3, but the recording ends at 2, so the call
    // reports failure.
    const std::vector<ReadingRun> beyond{{0, 2, 2}};
    EXPECT_FALSE(WriteCsv(out, parser.File(), std::span<const ReadingRun>(beyond)));
}

// For a spreadsheet under a German locale: decimal commas, semicolons between
// fields, timestamps in the local time a spreadsheet takes for a date and time;
// every field with a decimal separator in quotes, so that an import that splits
// at commas too keeps it whole.
TEST(CsvExport, WritesTheSpreadsheetFormOfALocale) {
    // The expected Unix time depends on the zone: 23:59:59 in Berlin in December is 22:59:59 UTC.
    const TimeZone zone("Europe/Berlin");
    RecordingParser parser;
    parser.Feed("Time       t(C)        R(ohm)\r\r\n"
                "23:59:59 +4.017     +1015.465\r\n");
    const std::vector<std::size_t> chosen{0};
    // The day is passed as a count of days since 1970-01-01, because the recording's lines hold
    // only a time of day.
    const std::int64_t december16 =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 16}.time_since_epoch().count();
    std::ostringstream german;
    WriteCsv(german, parser.File(), chosen, {}, december16, SpreadsheetForm(','));
    EXPECT_EQ(german.str(),
              "recording;time_of_day;elapsed_s;celsius;fahrenheit;ohms;timestamp;unix_ms\r\n"
              "1;\"23:59:59,000\";\"0,000\";\"4,017\";\"39,231\";\"1015,465\";"
              "\"2026-12-16 23:59:59,000\";1797461999000\r\n");
    // Without a day the timestamp and unix_ms columns are left out, header included. A decimal
    // point leaves the comma as field separator, yet the decimals are quoted here too.
    std::ostringstream english;
    WriteCsv(english, parser.File(), chosen, {}, std::nullopt, SpreadsheetForm('.'));
    EXPECT_EQ(english.str(), "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n"
                             "1,\"23:59:59.000\",\"0.000\",\"4.017\",\"39.231\",\"1015.465\"\r\n");
}

} // namespace
