/*
 * Chooses where the ticks of a time axis stand and what they say, keeps a wanted view near its
 * data, and names days, dates and moments as text. TimeTicks clamps the view, lets TimeTickStep
 * try steps from fine to coarse until the labels fit, then builds the ticks at that step; TicksAt
 * makes both the labels that are measured and those that are returned. A tick keeps its place on
 * the timeline, and the clock shift enters only its text. Doubles are clamped before they become
 * integers, and days are found by rounding down, so times before the first midnight work too.
 */
#include "viewer/time_axis.h"

#include "recording/value_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Beyond any view the data allows (a 32-bit count of seconds), yet far inside
// what a 64-bit integer and a double hold exactly.
constexpr double kFarthestSecond = 1e15;
// Room between two labels.
constexpr int kLabelGap = 12;
constexpr std::array<std::int64_t, 17> kClockSteps{
    1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200};
constexpr std::array<std::int64_t, 3> kDayFactors{1, 2, 5};
// 0001-01-01 and 9999-12-31 as days since 1970-01-01: dates outside are not written.
constexpr std::int64_t kFirstDate = -719162;
constexpr std::int64_t kLastDate = 2932896;

// Division in C++ rounds toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 / 86400 gives 0 and becomes -1, the day before the first. An exact quotient, as of
// -86400 / 86400, stays -1. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// NaN would pass through std::clamp unchanged, and converting it to an integer is undefined, hence
// the 0. Infinities end at the farthest second.
double Clamped(double second) {
    if (std::isnan(second)) {
        return 0;
    }
    return std::clamp(second, -kFarthestSecond, kFarthestSecond);
}

std::string ClockText(std::int64_t second, bool withSeconds) {
    // DayOf rounds down, so this lies in 0 to 86399 for negative seconds too: second -1 is on day
    // -1, which leaves 86399, written 23:59:59.
    const std::int64_t ofDay = second - DayOf(second) * kSecondsPerDay;
    char text[16];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                      static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(ofDay / 3600),
                      static_cast<int>(ofDay / 60 % 60));
    }
    return text;
}

// The ticks at multiples of step inside the view; none if there would be more
// than limit of them.
std::vector<TimeTick> TicksAt(std::int64_t step, TimeSpan view, std::size_t limit,
                              std::optional<std::int64_t> firstDate, const ClockShift& clockShift) {
    std::vector<TimeTick> ticks;
    // Rounded inward, so that no tick falls outside the view: a step of 30 in a view from 45 to
    // 130 gives k from 2 to 4, the ticks 60, 90 and 120.
    const std::int64_t first = static_cast<std::int64_t>(std::ceil(view.first / step));
    const std::int64_t last = static_cast<std::int64_t>(std::floor(view.last / step));
    if (last - first + 1 > static_cast<std::int64_t>(limit)) {
        return ticks;
    }
    // Empty at first, so the first tick gets its day even when the view starts in the middle of
    // one.
    std::optional<std::int64_t> previousDay;
    for (std::int64_t k = first; k <= last; ++k) {
        TimeTick tick;
        tick.second = k * step;
        // Labelled as the wall clock read, which a clock change steps.
        const std::int64_t wall = tick.second + (clockShift ? clockShift(tick.second) : 0);
        // From steps of a day on, the time stays empty. Seconds are written only below a step of a
        // minute, since at longer steps the timeline's ticks stand on whole minutes.
        if (step < kSecondsPerDay) {
            tick.time = ClockText(wall, step < 60);
        }
        const std::int64_t day = DayOf(wall);
        if (day != previousDay) {
            tick.day = DayText(day, firstDate);
        }
        previousDay = day;
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

// Whether no two labels of a row touch, the rows laid at the ticks' places.
bool LabelsFit(const std::vector<TimeTick>& ticks, TimeSpan view, int pixels,
               const TextWidth& width) {
    const double pixelsPerSecond = pixels / view.Length();
    const auto rowFits = [&](auto label) {
        // The last label that was not empty, not the last tick: a day's name is measured against
        // the previous day's name, however many ticks lie between them.
        std::optional<std::pair<double, int>> previous;
        for (const TimeTick& tick : ticks) {
            const std::string& text = label(tick);
            if (text.empty()) {
                continue;
            }
            const double x = (static_cast<double>(tick.second) - view.first) * pixelsPerSecond;
            const int w = width(text);
            // Labels are centred on their ticks. Two of 40 pixels at 100 and 150 are too close, as
            // 150 - 20 - 12 = 118 lies left of the first one's end at 120; at 152 the second just
            // fits.
            if (previous && x - w / 2.0 - kLabelGap < previous->first + previous->second / 2.0) {
                return false;
            }
            previous = {x, w};
        }
        return true;
    };
    return rowFits([](const TimeTick& tick) -> const std::string& { return tick.time; }) &&
           rowFits([](const TimeTick& tick) -> const std::string& { return tick.day; });
}

// The steps to try, in order: the clock's, then days in 1, 2, 5 times powers of ten.
template <class Try> std::int64_t FirstStepThat(const Try& fits) {
    for (const std::int64_t step : kClockSteps) {
        if (fits(step)) {
            return step;
        }
    }
    // The loop has no condition of its own. It ends at a step that fits or, failing that, at the
    // first beyond 2e15 seconds, the length of the longest clamped view, long before a 64-bit
    // integer overflows.
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t factor : kDayFactors) {
            const std::int64_t step = factor * power * kSecondsPerDay;
            if (fits(step) || step > 2 * static_cast<std::int64_t>(kFarthestSecond)) {
                return step;
            }
        }
    }
}

} // namespace

double DataMargin(TimeSpan data) {
    // A tenth of the data's length, but at least 10 seconds: 50 seconds of data get 10, 1000
    // seconds get 100.
    return std::max(10.0, Clamped(data.Length()) * 0.1);
}

TimeSpan LimitedTimeSpan(TimeSpan wanted, TimeSpan data, double leastLength) {
    // Half the farthest second, so that the data, its margin and the view stay inside it.
    const auto inside = [](double second) {
        return std::clamp(Clamped(second), -kFarthestSecond / 2, kFarthestSecond / 2);
    };
    data = {inside(data.first), inside(data.last)};
    // A single reading, or a span given backwards, is widened to leastLength so that there is
    // something to show.
    if (!(data.last > data.first)) {
        data.last = data.first + leastLength;
    }
    const double margin = DataMargin(data);
    const TimeSpan allowed{data.first - margin, data.last + margin};
    wanted = {Clamped(wanted.first), Clamped(wanted.last)};
    const double length = std::clamp(wanted.last > wanted.first ? wanted.Length() : leastLength,
                                     leastLength, std::max(leastLength, allowed.Length()));
    // The length is settled first, then the start is moved until that length fits. With data from
    // 0 to 100 the view may cover -10 to 110, so a wanted 90 to 150 becomes 50 to 110. The inner
    // max keeps the bounds of the clamp in order when leastLength is more than the allowed span.
    double first =
        std::clamp(wanted.first, allowed.first, std::max(allowed.first, allowed.last - length));
    return {first, first + length};
}

std::int64_t DayOf(std::int64_t second) {
    return FloorDiv(second, kSecondsPerDay);
}

std::string DayText(std::int64_t day, std::optional<std::int64_t> firstDate) {
    if (firstDate && day + *firstDate >= kFirstDate && day + *firstDate <= kLastDate) {
        const std::chrono::year_month_day date{
            std::chrono::sys_days{std::chrono::days{day + *firstDate}}};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        return text;
    }
    // Days count from 0 but are named from 1, so the day before the file's first is "day 0".
    return "day " + std::to_string(day + 1);
}

// Takes off the days between the file's first midnight and the start: a start at second 180000 is
// on day 2, so a start date of 100 makes the first date 98.
std::int64_t FirstDateFor(std::int64_t startDate, std::int64_t startSecond) {
    return startDate - DayOf(startSecond);
}

std::int64_t AssumedStartDate(std::int64_t modifiedDate, std::int64_t lastSecond,
                              std::int64_t startSecond) {
    // Counted back through the midnights between the recording's start and the last reading.
    return modifiedDate - (DayOf(lastSecond) - DayOf(startSecond));
}

// Rounded down, so -0.0005 gives -1 and not 0. The clamp keeps the product within 1e18, which a
// 64-bit integer holds.
std::int64_t WholeMillisecond(double second) {
    return static_cast<std::int64_t>(std::floor(Clamped(second) * 1000));
}

std::string MomentText(std::int64_t milliseconds, std::optional<std::int64_t> firstDate) {
    const std::int64_t day = FloorDiv(milliseconds, kSecondsPerDay * 1000);
    return DayText(day, firstDate) + " " + TimeOfDayText(milliseconds);
}

std::int64_t TimeTickStep(TimeSpan view, int pixels, const TextWidth& width,
                          std::optional<std::int64_t> firstDate, const ClockShift& clockShift) {
    view = {Clamped(view.first), Clamped(view.last)};
    if (!(view.last > view.first) || pixels <= 0) {
        // There is no axis to label, but callers still get a step they can divide by.
        return kSecondsPerDay;
    }
    const auto limit = static_cast<std::size_t>(pixels / kLabelGap + 1);
    return FirstStepThat([&](std::int64_t step) {
        // More ticks than the gaps between labels allow cannot fit.
        if (view.Length() / static_cast<double>(step) > static_cast<double>(limit)) {
            return false;
        }
        return LabelsFit(TicksAt(step, view, limit, firstDate, clockShift), view, pixels, width);
    });
}

std::vector<TimeTick> TimeTicks(TimeSpan view, int pixels, const TextWidth& width,
                                std::optional<std::int64_t> firstDate,
                                const ClockShift& clockShift) {
    view = {Clamped(view.first), Clamped(view.last)};
    if (!(view.last > view.first) || pixels <= 0) {
        return {};
    }
    const std::int64_t step = TimeTickStep(view, pixels, width, firstDate, clockShift);
    return TicksAt(step, view, static_cast<std::size_t>(pixels / kLabelGap + 1), firstDate,
                   clockShift);
}
