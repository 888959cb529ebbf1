#include "recording/value_text.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct TextCase {
    const char* name;
    std::int64_t seconds;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class Duration : public ::testing::TestWithParam<TextCase> {};

TEST_P(Duration, ReadsAsAClockWithDays) {
    EXPECT_EQ(DurationText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, Duration,
    ::testing::Values(
        TextCase{"Zero", 0, "00:00:00"}, TextCase{"UnderADay", 86399, "23:59:59"},
        TextCase{"ADay", 86400, "1d 00:00:00"}, TextCase{"ClockSetBackAnHour", -3600, "-01:00:00"},
        TextCase{"BackMoreThanADay", -90061, "-1d 01:01:01"},
        TextCase{"Longest", std::numeric_limits<std::int32_t>::max(), "24855d 03:14:07"},
        TextCase{"Least", std::numeric_limits<std::int64_t>::min(), "-106751991167300d 15:30:08"}),
    [](const auto& info) { return info.param.name; });

class TimeOfDay : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeOfDay, ReadsTheClockOfItsDay) {
    EXPECT_EQ(TimeOfDayText(static_cast<std::int32_t>(GetParam().seconds)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeOfDay,
    ::testing::Values(TextCase{"Midnight", 0, "00:00:00"},
                      TextCase{"NextDay", 86400 + 3661, "01:01:01"},
                      TextCase{"BeforeTheFirstMidnight", -5, "23:59:55"},
                      TextCase{"Least", std::numeric_limits<std::int32_t>::min(), "20:45:52"}),
    [](const auto& info) { return info.param.name; });

// With the date of the file's first day, here the last of a year.
class DateAndTime : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateAndTime, ReadsTheDateAndClockOfItsDay) {
    const std::int64_t lastOf2026 =
        std::chrono::sys_days(std::chrono::year(2026) / std::chrono::December / 31)
            .time_since_epoch()
            .count();
    EXPECT_EQ(DateAndTimeText(lastOf2026, static_cast<std::int32_t>(GetParam().seconds)),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DateAndTime,
    ::testing::Values(TextCase{"FirstDay", 0, "2026-12-31 00:00:00"},
                      TextCase{"NextYear", 86400 + 3661, "2027-01-01 01:01:01"},
                      TextCase{"BeforeTheFirstMidnight", -5, "2026-12-30 23:59:55"},
                      TextCase{"Least", std::numeric_limits<std::int32_t>::min(),
                               "1958-12-12 20:45:52"}),
    [](const auto& info) { return info.param.name; });

} // namespace
