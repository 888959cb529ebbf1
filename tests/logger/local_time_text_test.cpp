/*
 * Checks how an instant becomes text: the RFC 3339 time with its offset, the name of the day's
 * file and a whole CSV row. Each test sets a time zone first, because the results depend on the
 * local one.
 */
#include "logger/daily_csv_file.h"
#include "logger/local_time_text.h"
#include "tests/support/time_zone.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Counts from the Unix epoch, in UTC; negative values lie before it.
WallTime At(std::int64_t milliseconds) {
    return WallTime(std::chrono::milliseconds(milliseconds));
}

struct TimeCase {
    const char* name;
    // A POSIX TZ string, whose sign runs against the usual one: "NST3:30" is west of UTC and
    // prints as -03:30.
    const char* zone;
    std::int64_t milliseconds;
    const char* expected;
};

class Rfc3339Time : public ::testing::TestWithParam<TimeCase> {};

// The case of -1 ms needs rounding down to the second before, with 999 ms left over, not second
// zero with -1 ms.
TEST_P(Rfc3339Time, CarriesTheLocalTimeItsMillisecondsAndTheOffset) {
    const TimeZone zone(GetParam().zone);
    EXPECT_EQ(Rfc3339LocalTime(At(GetParam().milliseconds)), GetParam().expected);
}

// 1797403201002 ms is 2026-12-16T06:40:01.002Z.
INSTANTIATE_TEST_SUITE_P(
    Zones, Rfc3339Time,
    ::testing::Values(
        TimeCase{"EastOfUtc", kCentralEurope, 1797403201002, "2026-12-16T07:40:01.002+01:00"},
        TimeCase{"SummerTime", kCentralEurope, 1781584801000, "2026-06-16T06:40:01.000+02:00"},
        TimeCase{"Utc", "UTC0", 1797403201999, "2026-12-16T06:40:01.999+00:00"},
        TimeCase{"WestOfUtcWithHalfHours", "NST3:30", 1797403201002,
                 "2026-12-16T03:10:01.002-03:30"},
        TimeCase{"BeforeTheEpoch", "UTC0", -1, "1969-12-31T23:59:59.999+00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyCsvFileName, ChangesAtLocalMidnightNotAtUtcMidnight) {
    const TimeZone zone(kCentralEurope);
    // 22:59:59.999Z and 23:00:00.000Z on 2026-12-16.
    EXPECT_EQ(DailyFileName(LocalDate(At(1797461999999))), "teskvarnol-2026-12-16.csv");
    // One millisecond later the local date moves on, while the UTC date is still the 16th.
    EXPECT_EQ(DailyFileName(LocalDate(At(1797462000000))), "teskvarnol-2026-12-17.csv");
}

TEST(CsvRowText, HoldsTheTimeAndBothValuesWithThreeDecimalsInAnyLocale) {
    const TimeZone zone("UTC0");
    // The process's locale must not turn the point into a comma.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string row = CsvRow(At(1797403201002), -12.5, 1085.7044);
    // Put back before the check, so that later tests in this process run in the "C" locale.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(row, "2026-12-16T06:40:01.002+00:00,-12.500,1085.704\r\n");
}

} // namespace
