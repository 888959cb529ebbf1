/*
 * Checks how millisecond counts turn into text: as a length of time, as a time of day, and as a
 * date with a time. Each of the three suites feeds a table of TextCase rows to one test body, and
 * the row's name becomes part of the test's name. The suites differ below zero: a length carries a
 * minus sign, while a clock counts back from midnight into the day before.
 */
#include "recording/value_text.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct TextCase {
    const char* name;
    std::int64_t milliseconds;
    const char* text;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class Duration : public ::testing::TestWithParam<TextCase> {};

TEST_P(Duration, ReadsAsAClockWithDays) {
    EXPECT_EQ(DurationText(GetParam().milliseconds), GetParam().text);
}

// The sign stands once, before the days: -90,061,001 is 86,400,000 + 3,661,001 with a minus, so
// -1d 01:01:01.001. The least value has no positive counterpart in 64 bits, so negating it as it
// stands would overflow.
INSTANTIATE_TEST_SUITE_P(
    Durations, Duration,
    ::testing::Values(TextCase{"Zero", 0, "00:00:00.000"},
                      TextCase{"AFifthOfASecond", 200, "00:00:00.200"},
                      TextCase{"UnderADay", 86'399'999, "23:59:59.999"},
                      TextCase{"ADay", 86'400'000, "1d 00:00:00.000"},
                      TextCase{"BackAnHour", -3'600'000, "-01:00:00.000"},
                      TextCase{"BackMoreThanADay", -90'061'001, "-1d 01:01:01.001"},
                      TextCase{"Least", std::numeric_limits<std::int64_t>::min(),
                               "-106751991167d 07:12:55.808"}),
    [](const auto& info) { return info.param.name; });

class TimeOfDay : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeOfDay, ReadsTheClockOfItsDay) {
    EXPECT_EQ(TimeOfDayText(GetParam().milliseconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeOfDay,
    ::testing::Values(TextCase{"Midnight", 0, "00:00:00.000"},
                      TextCase{"NextDay", 90'061'250, "01:01:01.250"},
                      TextCase{"BeforeTheFirstMidnight", -5'000, "23:59:55.000"},
                      TextCase{"JustBeforeTheFirstMidnight", -1, "23:59:59.999"}),
    [](const auto& info) { return info.param.name; });

// With the date of the file's first day, here the last of a year.
class DateAndTime : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateAndTime, ReadsTheDateAndClockOfItsDay) {
    // Days since 1970-01-01, which is 20818 for this date; the row's milliseconds count from its
    // midnight.
    const std::int64_t lastOf2026 =
        std::chrono::sys_days(std::chrono::year(2026) / std::chrono::December / 31)
            .time_since_epoch()
            .count();
    EXPECT_EQ(DateAndTimeText(lastOf2026, GetParam().milliseconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DateAndTime,
    ::testing::Values(TextCase{"FirstDay", 0, "2026-12-31 00:00:00.000"},
                      TextCase{"NextYear", 90'061'200, "2027-01-01 01:01:01.200"},
                      TextCase{"BeforeTheFirstMidnight", -5'000, "2026-12-30 23:59:55.000"},
                      TextCase{"JustBeforeTheFirstMidnight", -1, "2026-12-30 23:59:59.999"}),
    [](const auto& info) { return info.param.name; });

} // namespace
