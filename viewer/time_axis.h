#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The time axis of a plot, apart from any drawing so that extreme views can be
// tried on it alone. Times are seconds on the file's timeline: from midnight
// before the file's first reading. Whatever the view, all arithmetic on seconds
// and days is done in 64-bit integers.

inline constexpr std::int64_t kSecondsPerDay = 86400;

// A time span seen on the axis: [first, last] in seconds, last > first.
struct TimeSpan {
    double first = 0;
    double last = 1;
    double Length() const { return last - first; }
};

// A view of the time keeps to the data and a margin around it: no wider than that,
// no narrower than leastLength, and inside it.
TimeSpan LimitedTimeSpan(TimeSpan wanted, TimeSpan data, double leastLength);

// The margin around the data that a view may show.
double DataMargin(TimeSpan data);

struct TimeTick {
    std::int64_t second = 0;
    // The time of day, empty when the ticks are days apart.
    std::string time;
    // The day or date, only where it changes from the tick before.
    std::string day;
};

// The day a second of the timeline falls on, before the file's first midnight
// too: the file's first day is 0.
std::int64_t DayOf(std::int64_t second);

// How a day is named: with the date of the file's first day (days since
// 1970-01-01) as "2026-12-16", without it as "day 1" for the file's first day.
std::string DayText(std::int64_t day, std::optional<std::int64_t> firstDate);

// The whole millisecond at or before a moment in seconds, for any double.
std::int64_t WholeMillisecond(double second);

// "day 2 13:05:09.200", or "2026-12-17 13:05:09.200" with the file's first
// date, of the wall clock in milliseconds on the timeline.
std::string MomentText(std::int64_t milliseconds, std::optional<std::int64_t> firstDate);

// The file holds no dates. The date of its first day (days since 1970-01-01)
// when a recording starting at startSecond began on startDate:
std::int64_t FirstDateFor(std::int64_t startDate, std::int64_t startSecond);
// and the date a recording starting at startSecond is assumed to have begun on,
// when the file was last written on modifiedDate, at its last reading, lastSecond.
std::int64_t AssumedStartDate(std::int64_t modifiedDate, std::int64_t lastSecond,
                              std::int64_t startSecond);

using TextWidth = std::function<int(std::string_view)>;
// What the wall clock reads less the timeline at a second of it: the labels
// read the wall clock.
using ClockShift = std::function<std::int64_t(std::int64_t second)>;

// Ticks at the first of the steps 1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min,
// 1, 2, 3, 6, 12 h, then 1, 2, 5, 10, 20, 50 ... days whose labels, as wide as
// width measures them, do not touch along pixels of axis.
std::vector<TimeTick> TimeTicks(TimeSpan view, int pixels, const TextWidth& width,
                                std::optional<std::int64_t> firstDate = std::nullopt,
                                const ClockShift& clockShift = {});

// The step the ticks are apart, in seconds.
std::int64_t TimeTickStep(TimeSpan view, int pixels, const TextWidth& width,
                          std::optional<std::int64_t> firstDate = std::nullopt,
                          const ClockShift& clockShift = {});
