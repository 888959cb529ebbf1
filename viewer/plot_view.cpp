/*
 * Turns gestures and new data into a time span with value axes, and the readings in that span into
 * text. Gestures build a candidate range from m_range and hand it to ApplyRange, which limits the
 * time, refits the values if they follow the data and ends in Settle. Settle puts back a fixed
 * temperature axis and recomputes the statistics, so it has to run once m_range is final.
 * m_showsAll and m_fitsValues carry the mode from one change to the next. The bounds must be
 * current before a gesture arrives, because pixels are converted through Area() and Frame().
 */
#include "viewer/plot_view.h"

#include "recording/value_text.h"
#include "viewer/fixed_text.h"
#include "viewer/plot_queries.h"
#include "viewer/time_axis.h"

#include <algorithm>
#include <cmath>

namespace {

// One notch in divides the span by this: 100 s becomes 80 s, and one notch out makes it 125 s.
constexpr double kWheelZoom = 1.25;
// In pixels, for width and height alike; anything smaller counts as a click.
constexpr int kSmallestRectangle = 4;
// Around the moment a problem lies at, at most this much is shown.
constexpr double kLongestAround = 600;
// The cross-hair's box lies this far from the pointer.
constexpr int kReadoutOffset = 12;
// Room around a box's text.
constexpr int kBoxMarginX = 5;
constexpr int kBoxMarginY = 3;

// A moment pinned among the readings, so that it stays between the same two
// when they move on the timeline: the reading at or before it and the share of
// the way from there to the next; before the first or after the last reading,
// the seconds from that one.
struct Pin {
    std::size_t reading = 0;
    // In the range from 0 to below 1 if share is set, otherwise seconds, which are negative before
    // the first reading.
    double past = 0;
    bool share = false;
};

// The readings must be in time order and not empty. With readings at 10 s and 20 s, second 15
// gives {0, 0.5, true}, 7 gives {0, -3, false} and 23 gives {1, 3, false}.
Pin PinAt(const Readings& readings, double second) {
    const auto after =
        std::upper_bound(readings.begin(), readings.end(), second,
                         [](double s, const Reading& reading) { return s < reading.Seconds(); });
    if (after == readings.begin()) {
        return {0, second - readings.front().Seconds(), false};
    }
    const auto at = static_cast<std::size_t>(after - readings.begin()) - 1;
    const double from = readings[at].Seconds();
    // After the last reading there is no gap to take a share of, so the distance stays in seconds.
    if (after == readings.end() || after->Seconds() == from) {
        return {at, second - from, false};
    }
    return {at, (second - from) / (after->Seconds() - from), true};
}

// The way back from PinAt once the times have changed: the pin {0, 0.5, true} on readings now at
// 10 s and 3620 s gives 1815. The readings must still be the same ones in the same order, as the
// pin holds an index.
double SecondOf(const Readings& readings, const Pin& pin) {
    const double from = readings[pin.reading].Seconds();
    return pin.share ? from + pin.past * (readings[pin.reading + 1].Seconds() - from)
                     : from + pin.past;
}

} // namespace

// Cursors hold indices into the readings, which mean nothing in other data. A fixed temperature
// axis stays, since ResetZoom ends in Settle.
void PlotView::SetData(PlotData data) {
    m_data = std::move(data);
    m_cursors = {};
    m_nextCursor = 0;
    ResetZoom();
}

void PlotView::DataGrew(PlotData data) {
    m_data = std::move(data);
    const PlotRange all = FitAll(m_data);
    // Kept before it is overwritten: whether the view followed the data is judged by the newest
    // reading as it was.
    const double newestBefore = m_newestSecond;
    m_newestSecond = all.lastSecond;
    if (m_showsAll) {
        // Set directly, because ApplyRange would clear m_showsAll and the plot would stop growing
        // with the data.
        m_range = all;
        Settle();
        return;
    }
    PlotRange range = m_range;
    // A view of 40 to 100 s with the newest reading at 100 moves to 43 to 103 when one arrives at
    // 103. A view ending at 90 stays put, and so does one whose margin still reaches past the new
    // reading.
    if (range.lastSecond >= newestBefore && all.lastSecond > range.lastSecond) {
        const double shift = all.lastSecond - range.lastSecond;
        range.firstSecond += shift;
        range.lastSecond += shift;
    }
    ApplyRange(range);
}

void PlotView::ChangeUnit(PlotData data) {
    m_data = std::move(data);
    // The fixed limits are numbers in the old unit, so they cannot be carried over.
    m_fixedTemperature.reset();
    if (m_showsAll) {
        ResetZoom();
        return;
    }
    // The axes a rectangle had set are in the old unit as well, so they are fitted anew over the
    // same time span.
    m_fitsValues = true;
    ApplyRange(m_range);
}

// Ties both ends of the view to readings, lets move change the times, then works the ends out
// again from the same readings. Without a view of its own or without readings it falls back to
// showing everything.
void PlotView::MoveTimeline(const std::function<PlotData()>& move) {
    const bool pinned = !m_showsAll && m_data.file != nullptr && !m_data.file->readings.empty();
    // Overlaid, the view counts from the first chosen recording's start.
    const auto shift = [this] {
        // Worked out at each call, because m_data is replaced in between: the pins need the shift
        // before the move, the new range the one after it.
        return m_data.recordings.empty() ? 0.0 : OverlayShift(m_data, m_data.recordings.front());
    };
    Pin first;
    Pin last;
    if (pinned) {
        // Both pins have to be taken before move() runs, since they depend on the old times.
        first = PinAt(m_data.file->readings, m_range.firstSecond + shift());
        last = PinAt(m_data.file->readings, m_range.lastSecond + shift());
    }
    m_data = move();
    if (!pinned || m_data.file == nullptr || m_data.file->readings.empty()) {
        ResetZoom();
        return;
    }
    // Renewed on the moved timeline; DataGrew would otherwise compare the view's end with a time
    // from the old one.
    m_newestSecond = FitAll(m_data).lastSecond;
    PlotRange range = m_range;
    range.firstSecond = SecondOf(m_data.file->readings, first) - shift();
    range.lastSecond = SecondOf(m_data.file->readings, last) - shift();
    ApplyRange(range);
}

void PlotView::ResetZoom() {
    m_showsAll = true;
    m_fitsValues = true;
    m_range = FitAll(m_data);
    m_newestSecond = m_range.lastSecond;
    Settle();
}

void PlotView::ClearCursors() {
    m_cursors = {};
    m_nextCursor = 0;
    Settle();
}

// Setting an axis leaves the time span and the ohms alone, since Settle overwrites just the two
// temperature limits. Letting it go needs a refit, which also replaces axes that a rectangle had
// set.
void PlotView::SetFixedTemperature(std::optional<std::pair<double, double>> lowHigh) {
    m_fixedTemperature = lowHigh;
    if (!lowHigh) {
        m_fitsValues = true;
        ApplyRange(m_range);
        return;
    }
    Settle();
}

// The value axes are taken as given and later moves keep them, while the time span is still
// limited to the data.
void PlotView::SetRange(const PlotRange& range) {
    m_showsAll = false;
    m_fitsValues = false;
    m_range = Limited(range);
    Settle();
}

// Before limiting, a span of an hour around second 1000 becomes 700 to 1300, and a span of 60 s
// becomes 970 to 1030.
void PlotView::CenterOn(double second) {
    const double span = std::min(m_range.lastSecond - m_range.firstSecond, kLongestAround);
    PlotRange range = m_range;
    range.firstSecond = second - span / 2;
    range.lastSecond = second + span / 2;
    m_fitsValues = true;
    ApplyRange(range);
}

// Keeps the moment under the pointer in its column. In a view of 0 to 100 s with the pointer at
// 25, one notch in gives a span of 80 and a share of 0.25, so the view becomes 5 to 85.
void PlotView::Wheel(double notches, double aroundX) {
    const double factor = std::pow(kWheelZoom, -notches);
    const double around = Frame().SecondAt(aroundX);
    const double span = std::max((m_range.lastSecond - m_range.firstSecond) * factor,
                                 kLeastSecondsPerPixel * Area().width);
    const double share =
        (around - m_range.firstSecond) / (m_range.lastSecond - m_range.firstSecond);
    PlotRange range = m_range;
    range.firstSecond = around - share * span;
    range.lastSecond = range.firstSecond + span;
    ApplyRange(range);
}

// Reckons from the range at the start of the drag and the whole way moved since, so neither
// rounding nor the limits add up from one move to the next. With 100 s over 500 pixels, 50 pixels
// to the right show times 10 s earlier.
void PlotView::Drag(const PlotRange& from, int dx, int dy) {
    const PixelRect area = Area();
    PlotRange range = from;
    const double seconds = dx * (range.lastSecond - range.firstSecond) / area.width;
    range.firstSecond -= seconds;
    range.lastSecond -= seconds;
    // Axes that follow the data would be refitted in ApplyRange anyway, so the vertical part
    // counts only when they do not.
    if (!m_fitsValues) {
        // y grows downwards, so a pointer moving down raises the limits and the curve sinks along
        // with it.
        const double temperature =
            dy * (range.highTemperature - range.lowTemperature) / area.height;
        const double ohms = dy * (range.highOhms - range.lowOhms) / area.height;
        range.lowTemperature += temperature;
        range.highTemperature += temperature;
        range.lowOhms += ohms;
        range.highOhms += ohms;
    }
    ApplyRange(range);
}

bool PlotView::ZoomInto(int x0, int y0, int x1, int y1) {
    const PixelRect area = Area();
    const int left = std::max(std::min(x0, x1), area.left);
    const int right = std::min(std::max(x0, x1), area.Right());
    const int top = std::max(std::min(y0, y1), area.top);
    const int bottom = std::min(std::max(y0, y1), area.Bottom());
    // Both end pixels count, so columns 10 to 13 are just enough. A rectangle wholly outside the
    // plot comes out of the clipping with a size below one and is refused here too.
    if (right - left + 1 < kSmallestRectangle || bottom - top + 1 < kSmallestRectangle) {
        return false;
    }
    const PlotFrame frame = Frame();
    // The height above the plot's lower edge as a share of the whole: y at Bottom() + 1 gives 0,
    // and 50 rows higher at a height of 200 gives 0.25.
    const auto share = [&](int y) {
        return static_cast<double>(area.Bottom() + 1 - y) / area.height;
    };
    PlotRange range = m_range;
    range.firstSecond = frame.SecondAt(left);
    // right + 1 is the far edge of the last column, so that column is included whole. An area 800
    // pixels wide never gets less than 8 s.
    range.lastSecond =
        std::max(frame.SecondAt(right + 1), range.firstSecond + kLeastSecondsPerPixel * area.width);
    const double temperatureSpan = m_range.highTemperature - m_range.lowTemperature;
    const double ohmsSpan = m_range.highOhms - m_range.lowOhms;
    range.lowTemperature = m_range.lowTemperature + share(bottom + 1) * temperatureSpan;
    range.highTemperature = m_range.lowTemperature + share(top) * temperatureSpan;
    range.lowOhms = m_range.lowOhms + share(bottom + 1) * ohmsSpan;
    range.highOhms = m_range.lowOhms + share(top) * ohmsSpan;
    // Has to come before ApplyRange, which would otherwise fit the values and discard the axes
    // just worked out.
    m_fitsValues = false;
    ApplyRange(range);
    return true;
}

bool PlotView::PlaceCursor(double x) {
    const PlotFrame frame = Frame();
    const auto place = NearestReading(m_data, frame.SecondAt(x), frame.SecondsPerPixel());
    if (!place) {
        return false;
    }
    m_cursors[m_nextCursor] = place;
    // Switches between 0 and 1, and only after a hit, so a miss does not use up a turn.
    m_nextCursor = 1 - m_nextCursor;
    Settle();
    return true;
}

// Touches the time span only. A width of at least 1 keeps the least span above zero while the plot
// has no size yet.
PlotRange PlotView::Limited(PlotRange range) const {
    const PlotRange all = FitAll(m_data);
    const TimeSpan time =
        LimitedTimeSpan({range.firstSecond, range.lastSecond}, {all.firstSecond, all.lastSecond},
                        kLeastSecondsPerPixel * std::max(Area().width, 1));
    range.firstSecond = time.first;
    range.lastSecond = time.last;
    return range;
}

void PlotView::ApplyRange(PlotRange range) {
    m_showsAll = false;
    // Limited first, since the values are fitted to the time span that will really be shown.
    range = Limited(range);
    m_range = m_fitsValues && m_data.file != nullptr ? FitValues(m_data, range) : range;
    Settle();
}

void PlotView::Settle() {
    if (m_fixedTemperature) {
        std::tie(m_range.lowTemperature, m_range.highTemperature) = *m_fixedTemperature;
    }
    m_statistics = VisibleStatistics();
}

const char* PlotView::CursorName(std::size_t cursor) {
    return cursor == 0 ? "A" : "B";
}

// Needs a file and a valid index. Dividing by 1000.0 keeps the fraction: 107794 becomes 107.794.
std::string PlotView::ValuesText(std::size_t index) const {
    const Reading& reading = m_data.file->readings[index];
    return MomentText(m_data.file->WallClockOf(index), m_data.firstDate) + "  " +
           FixedText(ShownTemperature(m_data, reading.milliCelsius), 3) + " " +
           TemperatureUnit(m_data) + "  " + FixedText(reading.milliOhms / 1000.0, 3) + " Ω";
}

std::string PlotView::CursorsText() const {
    std::string text;
    for (std::size_t i = 0; i < m_cursors.size(); ++i) {
        if (m_cursors[i]) {
            text += (text.empty() ? "" : "\n") + std::string(CursorName(i)) + ": " +
                    ValuesText(m_cursors[i]->reading);
        }
    }
    if (m_cursors[0] && m_cursors[1]) {
        // The differences are B minus A, whatever their order in time, so the time is negative
        // when B is the earlier.
        const Reading& a = m_data.file->readings[m_cursors[0]->reading];
        const Reading& b = m_data.file->readings[m_cursors[1]->reading];
        const std::int64_t milliseconds = b.Milliseconds() - a.Milliseconds();
        // Each value is converted before subtracting; converting the difference would add the
        // offset of a unit whose zero is not that of Celsius.
        const double kelvin =
            ShownTemperature(m_data, b.milliCelsius) - ShownTemperature(m_data, a.milliCelsius);
        const std::string unit = TemperatureUnit(m_data);
        text += "\nΔt " + DurationText(milliseconds) + "  ΔT " + FixedText(kelvin, 3) + " " + unit +
                "  ΔR " + FixedText((b.milliOhms - std::int64_t{a.milliOhms}) / 1000.0, 3) + " Ω";
        // Two cursors at the same time have no rate, and the division would fail. A rise of 0.5 in
        // 30000 ms gives 1 per minute.
        if (milliseconds != 0) {
            text += "  ΔT/Δt " + FixedText(kelvin * 60'000 / static_cast<double>(milliseconds), 4) +
                    " " + unit + "/min";
        }
    }
    return text;
}

std::vector<ReadingRun> PlotView::VisibleRuns() const {
    return RunsIn(m_data, m_range.firstSecond, m_range.lastSecond);
}

std::string PlotView::VisibleStatistics() const {
    if (m_data.file == nullptr) {
        return {};
    }
    // Over the readings of the chosen recordings that the view shows.
    std::size_t count = 0;
    double sum = 0;
    double squares = 0;
    std::int32_t least = 0;
    std::int32_t most = 0;
    const Readings& readings = m_data.file->readings;
    for (const ReadingRun& run : VisibleRuns()) {
        // A run counts from the start of its recording: with firstReading 1000, first 20 and count
        // 5, the loop covers readings 1020 to 1024.
        const std::size_t first = m_data.file->recordings[run.recording].firstReading + run.first;
        for (std::size_t i = first; i < first + run.count; ++i) {
            const std::int32_t milliCelsius = readings[i].milliCelsius;
            const double value = ShownTemperature(m_data, milliCelsius);
            // The first reading sets both limits, as starting from 0 would report a minimum of 0
            // for readings that are all above it.
            least = count == 0 ? milliCelsius : std::min(least, milliCelsius);
            most = count == 0 ? milliCelsius : std::max(most, milliCelsius);
            sum += value;
            squares += value * value;
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    const double mean = sum / static_cast<double>(count);
    // For 1, 2 and 3 this is (14 - 6 * 2) / 2 = 1. Rounding can push nearly equal readings
    // slightly below zero, which std::max stops from reaching the square root.
    const double variance =
        count > 1 ? std::max(0.0, (squares - sum * mean) / static_cast<double>(count - 1)) : 0;
    return "In view: " + std::to_string(count) + " readings, min " +
           FixedText(ShownTemperature(m_data, least), 3) + ", max " +
           FixedText(ShownTemperature(m_data, most), 3) + ", mean " + FixedText(mean, 3) + ", sd " +
           FixedText(std::sqrt(variance), 3) + " " + TemperatureUnit(m_data);
}

std::string PlotView::ReadoutAt(double x) const {
    const PlotFrame frame = Frame();
    const double second = frame.SecondAt(x);
    const std::optional<ReadingPlace> nearest =
        NearestReading(m_data, second, frame.SecondsPerPixel());
    if (!nearest) {
        // The shift is in seconds and the moment in milliseconds, hence the factor of 1000.
        const std::int64_t shift = m_data.file == nullptr ? 0 : ClockShiftAt(*m_data.file, second);
        return MomentText(WholeMillisecond(second) + shift * 1000, m_data.firstDate);
    }
    return ValuesText(nearest->reading);
}

// Gives two lines, the second empty if no reading is in view. Overlaid recordings count from a
// start, so their limits are written as durations instead of clock times.
std::vector<std::string> PlotView::ExportCaption(const std::string& fileName) const {
    const auto moment = [&](double second) {
        if (m_data.overlay) {
            return DurationText(WholeMillisecond(second));
        }
        const std::int64_t shift = m_data.file == nullptr ? 0 : ClockShiftAt(*m_data.file, second);
        return MomentText(WholeMillisecond(second) + shift * 1000, m_data.firstDate);
    };
    return {fileName + ", " + moment(m_range.firstSecond) + " to " + moment(m_range.lastSecond),
            m_statistics};
}

// The stored offsets mark the text's corner, and the box starts a margin outside it: with
// area.left 60 and an offset of 30 the text starts at 90 and the box at 85.
PixelRect PlotView::CursorBox(int textWidth, int textHeight) const {
    const PixelRect area = Area();
    return {area.left + m_cursorBoxX - kBoxMarginX, area.top + m_cursorBoxY - kBoxMarginY,
            textWidth + 2 * kBoxMarginX, textHeight + 2 * kBoxMarginY};
}

void PlotView::MoveCursorBox(const PixelRect& box, int left, int top) {
    // Kept inside the bounds, so that it cannot be lost.
    const int x =
        std::clamp(left, m_bounds.left, std::max(m_bounds.left, m_bounds.Right() + 1 - box.width));
    const int y =
        std::clamp(top, m_bounds.top, std::max(m_bounds.top, m_bounds.Bottom() + 1 - box.height));
    // Adds only the way moved, so margins and the area's position need no reckoning. box must be
    // the box as it stands now.
    m_cursorBoxX += x - box.left;
    m_cursorBoxY += y - box.top;
}

// Right of and below the pointer, switching sides separately in each direction where it would
// leave the plot. At x 390 with a box 70 wide and the area ending at 450, left changes from 402 to
// 309.
PixelRect PlotView::ReadoutBox(int x, int y, int textWidth, int textHeight) const {
    const PixelRect area = Area();
    PixelRect box{x + kReadoutOffset, y + kReadoutOffset, textWidth + 2 * kBoxMarginX,
                  textHeight + 2 * kBoxMarginY};
    if (box.Right() > area.Right()) {
        box.left = x - kReadoutOffset - box.width + 1;
    }
    if (box.Bottom() > area.Bottom()) {
        box.top = y - kReadoutOffset - box.height + 1;
    }
    return box;
}

PixelRect PlotView::StatisticsBox() const {
    const PixelRect area = Area();
    // 60 pixels are left free on both sides, so centred text stays over the plot's middle.
    return {area.left + 60, area.top - 48, area.width - 120, 20};
}
