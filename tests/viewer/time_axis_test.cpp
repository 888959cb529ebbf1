/*
 * Runs tables of cases against the time functions of the axis: the step and labels of its ticks,
 * the limits of a view, and the date a recording began. Each table is a struct of inputs and
 * expected results that INSTANTIATE_TEST_SUITE_P feeds to one parameterised body. Seconds count
 * from the midnight that begins day 1, so 3600 reads as 01:00 on day 1, and dates are counts of
 * days since 1970-01-01. A PrintTo beside each struct lets googletest report a failed case by its
 * name.
 */
#include "viewer/time_axis.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// As a font seven pixels a character wide.
int Width(std::string_view text) {
    // The time "01:00:00" takes 56 pixels and the date "2026-12-16" takes 70.
    return static_cast<int>(text.size()) * 7;
}

struct AxisCase {
    const char* name;
    TimeSpan view;
    int pixels;
    // In seconds, so steps of whole days are written as multiples of 86400.
    std::int64_t step;
    // Labels of the first ticks as "time/day", the day empty where it does not change.
    std::vector<std::string> first;
    // The date of day 1; without one the days are labelled "day 1", "day 2" and so on.
    std::optional<std::int64_t> firstDate = std::nullopt;
    // Gives the seconds to add at a moment to get the wall clock: with -3600 from 10800 on, that
    // second reads 02:00 and not 03:00.
    ClockShift clockShift = {};
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

// sys_days counts from 1970-01-01, which makes this 20803.
const std::int64_t kDecember16 =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 16}.time_since_epoch().count();
// The plain difference between -kLargest and kLargest overflows to infinity, so the widest case
// tries the step search where a length cannot be computed directly.
constexpr double kLargest = std::numeric_limits<double>::max();

class TimeAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(TimeAxis, ChoosesANiceStepWhoseLabelsDoNotTouch) {
    const AxisCase& c = GetParam();
    const std::vector<TimeTick> ticks =
        TimeTicks(c.view, c.pixels, Width, c.firstDate, c.clockShift);
    EXPECT_EQ(TimeTickStep(c.view, c.pixels, Width, c.firstDate, c.clockShift), c.step);
    // Ends the test here if ticks are too few, as the loop below indexes them by the position in
    // first. More ticks than labels are fine, and an empty first checks the step and spacing
    // alone.
    ASSERT_GE(ticks.size(), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i) {
        EXPECT_EQ(ticks[i].time + "/" + ticks[i].day, c.first[i]) << "tick " << i;
    }
    // Left of every possible label: the first one may begin before the plot, as "01:00:00" centred
    // on pixel 0 begins at -28.
    double previousEnd = -1e300;
    for (const TimeTick& tick : ticks) {
        // The tick's place by proportion: second 3601 in a view of 3600 to 3610 is a tenth of the
        // way, pixel 80 of 800.
        const double x = (tick.second - c.view.first) / c.view.Length() * c.pixels;
        EXPECT_GE(tick.second, c.view.first);
        EXPECT_LE(tick.second, c.view.last);
        // The wider text sets where the tick's room ends. In SecondsWithADate the first tick, at
        // pixel 0, ends at 35 because of its date, and the next, at 80, begins at 52.
        const int width = std::max(Width(tick.time), Width(tick.day));
        // A tick labelled by its day alone, as in the views of months, takes no part in the
        // spacing check.
        if (!tick.time.empty()) {
            EXPECT_GT(x - Width(tick.time) / 2.0, previousEnd) << tick.time;
            previousEnd = x + width / 2.0;
        }
    }
}

// The steps follow from the widths. At 116 days on 800 pixels a day has 6.9 pixels, so ten days
// have 69: enough for "day 101" with 49, just short of a date with 70. The same view therefore
// steps by 10 days without a date and by 20 with one.
INSTANTIATE_TEST_SUITE_P(
    Views, TimeAxis,
    ::testing::Values(
        AxisCase{"TenSeconds", {3600, 3610}, 800, 1, {"01:00:00/day 1", "01:00:01/"}},
        AxisCase{"AnHour", {3600, 7200}, 800, 300, {"01:00/day 1", "01:05/"}},
        // In real time across the autumn change at 03:00: the labels read the
        // wall clock, which passes 02:00 to 03:00 twice.
        AxisCase{"AcrossTheAutumnChange",
                 {9000, 14400},
                 800,
                 600,
                 {"02:30/day 1", "02:40/", "02:50/", "02:00/", "02:10/"},
                 std::nullopt,
                 [](std::int64_t second) -> std::int64_t { return second >= 10800 ? -3600 : 0; }},
        AxisCase{"ADayOnANarrowPlot", {0, 86400}, 300, 21600, {"00:00/day 1", "06:00/"}},
        AxisCase{"PannedPastTheStart",
                 {-30, 30},
                 800,
                 10,
                 {"23:59:30/day 0", "23:59:40/", "23:59:50/", "00:00:00/day 1"}},
        AxisCase{"AcrossMidnightByTheHour",
                 {82800, 97200},
                 800,
                 900,
                 {"23:00/day 1", "23:15/", "23:30/", "23:45/", "00:00/day 2", "00:15/"}},
        AxisCase{"ThreeMonthsOfDays",
                 {0, 116 * 86400.0},
                 800,
                 10 * 86400,
                 {"/day 1", "/day 11", "/day 21"}},
        AxisCase{"ThreeMonthsWithADate",
                 {0, 116 * 86400.0},
                 800,
                 20 * 86400,
                 {"/2026-12-16", "/2027-01-05"},
                 kDecember16},
        AxisCase{"SecondsWithADate",
                 {86390, 86410},
                 800,
                 2,
                 {"23:59:50/2026-12-16", "23:59:52/"},
                 kDecember16},
        AxisCase{"SixtyEightYears",
                 {0, std::numeric_limits<std::int32_t>::max()},
                 800,
                 5000 * 86400,
                 {"/day 1", "/day 5001"}},
        AxisCase{"AsFarAsADoubleGoes", {-kLargest, kLargest}, 800, 5'000'000'000 * 86400LL, {}},
        AxisCase{"NarrowerThanASecond", {10.2, 10.7}, 800, 1, {}},
        AxisCase{"OnePixel", {0, 100}, 1, 120, {"00:00/day 1"}}),
    [](const auto& info) { return info.param.name; });

struct LimitCase {
    const char* name;
    TimeSpan wanted;
    TimeSpan limited;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewLimits : public ::testing::TestWithParam<LimitCase> {};

// Data from 1000 to 2000 s, a margin of a tenth around it, at least 5 s shown.
TEST_P(ViewLimits, KeepTheViewToTheDataAndAMargin) {
    // The view may run from 900 to 2100. A span outside is shifted with its length kept, {0, 100}
    // to {900, 1000}; one that is too long or not a number becomes the whole range; one that is
    // too short or reversed keeps its start and gets 5 s.
    const TimeSpan limited = LimitedTimeSpan(GetParam().wanted, {1000, 2000}, 5);
    EXPECT_DOUBLE_EQ(limited.first, GetParam().limited.first);
    EXPECT_DOUBLE_EQ(limited.last, GetParam().limited.last);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewLimits,
                         ::testing::Values(LimitCase{"Inside", {1200, 1300}, {1200, 1300}},
                                           LimitCase{"IntoTheMargin", {950, 1050}, {950, 1050}},
                                           LimitCase{"PastTheStart", {0, 100}, {900, 1000}},
                                           LimitCase{"PastTheEnd", {5000, 5100}, {2000, 2100}},
                                           LimitCase{"ZoomedOutFar", {-1e9, 1e9}, {900, 2100}},
                                           LimitCase{"ZoomedInFar", {1500, 1500.001}, {1500, 1505}},
                                           LimitCase{"Reversed", {1600, 1500}, {1600, 1605}},
                                           LimitCase{"NotANumber",
                                                     {std::nan(""),
                                                      std::numeric_limits<double>::infinity()},
                                                     {900, 2100}}),
                         [](const auto& info) { return info.param.name; });

struct DateCase {
    const char* name;
    std::int64_t modifiedDate;
    // Counted on through the midnights: 86400 + 100 is 100 s into day 2.
    std::int64_t lastSecond;
    std::int64_t startSecond;
    std::int64_t assumedStart;
    std::int64_t firstDate;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordingDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(RecordingDates, CountBackThroughTheMidnights) {
    const DateCase& c = GetParam();
    // Goes back one day for each midnight between the start and the last reading. With the last on
    // day 6 and the start on day 3, 20000 becomes 19997, and taking off the two midnights before
    // the start gives 19995 for day 1.
    const std::int64_t start = AssumedStartDate(c.modifiedDate, c.lastSecond, c.startSecond);
    EXPECT_EQ(start, c.assumedStart);
    EXPECT_EQ(FirstDateFor(start, c.startSecond), c.firstDate);
}

// The file last written on day 20000 (2024-10-04).
INSTANTIATE_TEST_SUITE_P(Dates, RecordingDates,
                         ::testing::Values(DateCase{"SameDay", 20000, 50000, 40000, 20000, 20000},
                                           DateCase{"LastReadingAfterMidnight", 20000, 86400 + 100,
                                                    80000, 19999, 19999},
                                           DateCase{"AnEarlierRecordingDaysBefore", 20000,
                                                    5 * 86400 + 10, 2 * 86400 + 10, 19997, 19995},
                                           DateCase{"BeforeTheEpoch", 5, 30 * 86400, 0, -25, -25}),
                         [](const auto& info) { return info.param.name; });

} // namespace
