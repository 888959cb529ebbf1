#include "viewer/plot_frame.h"

#include "viewer/fixed_text.h"
#include "viewer/plot_queries.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 80;
// Two rows above the plot: the figures of the view, then the axes' titles with
// the legend between them.
constexpr int kTopMargin = 50;
constexpr int kBottomMargin = 40;
constexpr int kLeastArea = 10;
constexpr int kMinValueTickSpacing = 40;
constexpr int kLegendGap = 14;
constexpr double kLegendRecordingWidth = 2.5;

// Readings further apart than this many times their usual spacing lie either
// side of a gap: the instrument was away, and nothing was measured between.
constexpr double kGapSpacings = 5;
// Spacings sampled to find the usual one.
constexpr std::size_t kSpacingSamples = 63;
// Readings looked at one by one before a column's end is searched for.
constexpr std::size_t kStepsBeforeSearch = 8;

// The median of spacings sampled across the readings: their usual spacing.
double UsualSpacing(std::span<const Reading> readings) {
    std::vector<double> spacings;
    const std::size_t step = std::max<std::size_t>(1, readings.size() / kSpacingSamples);
    for (std::size_t i = step; i < readings.size(); i += step) {
        spacings.push_back(readings[i].Seconds() - readings[i - 1].Seconds());
    }
    if (spacings.empty()) {
        return 0;
    }
    std::nth_element(spacings.begin(), spacings.begin() + spacings.size() / 2, spacings.end());
    return spacings[spacings.size() / 2];
}

// The index of the first reading at or after `second` among readings[from, to),
// readings[from] being before it. The search starts where the usual spacing
// puts it and widens from there: a few probes near the answer, where a search
// across a whole recording would miss the cache at nearly every step.
std::size_t FirstFrom(const Readings& readings, std::size_t from, std::size_t to, double second,
                      double spacing) {
    const auto before = [&](std::size_t i) { return readings[i].Seconds() < second; };
    std::size_t low = from + 1;
    std::size_t high = to;
    const double ahead = spacing > 0 ? (second - readings[from].Seconds()) / spacing : 0;
    if (ahead >= 1 && ahead < static_cast<double>(to - from)) {
        const std::size_t guess = from + static_cast<std::size_t>(ahead);
        std::size_t step = 1;
        if (before(guess)) {
            low = guess + 1;
            while (guess + step < to && before(guess + step)) {
                low = guess + step + 1;
                step *= 2;
            }
            high = std::min(to, guess + step);
        } else {
            high = guess;
            while (step < guess - from && !before(guess - step)) {
                high = guess - step;
                step *= 2;
            }
            low = step < guess - from ? guess - step + 1 : from + 1;
        }
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// A step of 1, 2 or 5 times a power of ten with at least minPixels between ticks.
double NiceStep(double span, int pixels, int minPixels) {
    const double rough = span * minPixels / std::max(pixels, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10 * power;
}

// Halfway to white: a recording's resistance when several are shown.
Rgb Paler(const Rgb& color) {
    return {(color.red + 255) / 2, (color.green + 255) / 2, (color.blue + 255) / 2};
}

// The lines of a curve through the columns, its values placed by the four
// functions of a column.
template <class Column, class Low, class High, class First, class Last>
std::vector<PlotFrame::Line> CurveThrough(const std::vector<Column>& columns, const Low& low,
                                          const High& high, const First& first, const Last& last) {
    std::vector<PlotFrame::Line> lines;
    lines.reserve(columns.size() * 2);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const bool joinedBefore = i > 0 && !column.afterGap;
        const bool joinedAfter = i + 1 < columns.size() && !columns[i + 1].afterGap;
        if (joinedBefore) {
            lines.push_back({columns[i - 1].x, last(columns[i - 1]), column.x, first(column)});
        }
        const double y0 = low(column);
        const double y1 = high(column);
        if (y0 != y1) {
            lines.push_back({column.x, y0, column.x, y1});
        } else if (!joinedBefore && !joinedAfter) {
            // A piece of one reading: a dot, so that it shows.
            lines.push_back({column.x - 1, y0, column.x + 1, y0});
        }
    }
    return lines;
}

} // namespace

// One pixel column's readings: their extremes, the first and the last.
struct PlotFrame::Column {
    double x;
    MinMax extremes;
    Reading first;
    Reading last;
    // Far from the column before: the curve is not joined across.
    bool afterGap = false;
};

PixelRect PlotAreaIn(const PixelRect& bounds) {
    return {bounds.left + kLeftMargin, bounds.top + kTopMargin,
            bounds.width - kLeftMargin - kRightMargin, bounds.height - kTopMargin - kBottomMargin};
}

PlotFrame::PlotFrame(const PlotData& data, const PlotRange& range, const PixelRect& area)
    : m_data(data), m_range(range), m_area(area), m_first(range.firstSecond),
      m_secondsPerPixel((range.lastSecond - range.firstSecond) / area.width),
      m_bottomEdge(area.Bottom() + 1),
      m_temperatureSpan(range.highTemperature - range.lowTemperature),
      m_ohmsSpan(range.highOhms - range.lowOhms) {}

bool PlotFrame::Blank() const {
    return m_area.width < kLeastArea || m_area.height < kLeastArea || m_data.file == nullptr ||
           m_data.pyramid == nullptr;
}

double PlotFrame::X(const ReadingPlace& place) const {
    return X(m_data.file->readings[place.reading].Seconds() -
             OverlayShift(m_data, place.recording));
}

bool PlotFrame::HasAxes() const {
    return !m_data.file->readings.empty();
}

std::optional<std::string> PlotFrame::NoCurvesText() const {
    const bool anyReading =
        std::any_of(m_data.recordings.begin(), m_data.recordings.end(), [&](std::size_t index) {
            return m_data.file->recordings[index].readingCount > 0;
        });
    if (anyReading) {
        return std::nullopt;
    }
    return m_data.file->readings.empty() ? "No readings in this file"
                                         : "No readings in the chosen recordings";
}

std::vector<PlotFrame::Column> PlotFrame::Columns(std::size_t index) const {
    std::vector<Column> columns;
    const Recording& recording = m_data.file->recordings[index];
    if (recording.readingCount == 0) {
        return columns;
    }
    const Readings& readings = m_data.file->readings;
    const double shift = OverlayShift(m_data, index);
    const double firstSecond = m_first + shift;
    const auto xOf = [&](const Reading& reading) { return X(reading.Seconds() - shift); };
    const double spacing = UsualSpacing(m_data.file->ReadingsOf(recording));
    const double gap = kGapSpacings * spacing;
    const auto add = [&](Column column) {
        column.afterGap = !columns.empty() &&
                          column.first.Seconds() - columns.back().last.Seconds() > gap && gap > 0;
        columns.push_back(column);
    };
    const std::size_t begin = recording.firstReading;
    const std::size_t end = begin + recording.readingCount;
    auto [first, last] =
        ReadingsIn(*m_data.file, recording, firstSecond, m_range.lastSecond + shift);
    // The readings just outside, so that the lines run on to the plot's edges.
    if (first > begin) {
        const Reading& outside = readings[first - 1];
        add({xOf(outside), MinMax::Of(outside), outside, outside});
    }
    // The columns before the first reading hold none: one short of where it
    // lies, so that rounding cannot skip the column that holds it.
    const double firstColumn =
        first < last ? (readings[first].Seconds() - firstSecond) / m_secondsPerPixel : 0;
    for (int x =
             static_cast<int>(std::clamp(firstColumn - 1, 0.0, static_cast<double>(m_area.width)));
         x < m_area.width && first < last; ++x) {
        const double columnEnd = firstSecond + (x + 1) * m_secondsPerPixel;
        std::size_t next = first;
        // The last column holds the reading at the view's very end, too.
        if (x + 1 == m_area.width) {
            next = last;
        }
        while (next < last && readings[next].Seconds() < columnEnd &&
               next - first < kStepsBeforeSearch) {
            ++next;
        }
        if (next < last && readings[next].Seconds() < columnEnd) {
            next = FirstFrom(readings, next, last, columnEnd, spacing);
        }
        if (next > first) {
            add({next - first == 1 ? xOf(readings[first]) : m_area.left + x + 0.5,
                 m_data.pyramid->Query(readings, first, next), readings[first],
                 readings[next - 1]});
        }
        first = next;
    }
    if (last < end) {
        const Reading& outside = readings[last];
        add({xOf(outside), MinMax::Of(outside), outside, outside});
    }
    return columns;
}

std::vector<PlotFrame::Curves> PlotFrame::AllCurves() const {
    std::vector<Curves> all;
    const bool several = m_data.recordings.size() > 1;
    const auto t = [&](std::int32_t milli) {
        return TemperatureY(ShownTemperature(m_data, milli));
    };
    const auto r = [&](std::int32_t milli) { return OhmsY(milli / 1000.0); };
    for (const std::size_t index : m_data.recordings) {
        const std::vector<Column> columns = Columns(index);
        Curves curves;
        curves.ohms = CurveThrough(
            columns, [&](const Column& c) { return r(c.extremes.minMilliOhms); },
            [&](const Column& c) { return r(c.extremes.maxMilliOhms); },
            [&](const Column& c) { return r(c.first.milliOhms); },
            [&](const Column& c) { return r(c.last.milliOhms); });
        curves.temperature = CurveThrough(
            columns, [&](const Column& c) { return t(c.extremes.minMilliCelsius); },
            [&](const Column& c) { return t(c.extremes.maxMilliCelsius); },
            [&](const Column& c) { return t(c.first.milliCelsius); },
            [&](const Column& c) { return t(c.last.milliCelsius); });
        curves.temperatureColor =
            several ? RecordingColor(m_data, index) : PlotColors::kTemperature;
        curves.ohmsColor = several ? Paler(RecordingColor(m_data, index)) : PlotColors::kOhms;
        all.push_back(std::move(curves));
    }
    return all;
}

std::vector<PlotFrame::TimeMark> PlotFrame::TimeTicks(const TextWidth& width) const {
    const bool overlay = m_data.overlay;
    std::vector<TimeTick> ticks = ::TimeTicks(
        {m_range.firstSecond, m_range.lastSecond}, m_area.width, width,
        overlay ? std::nullopt : m_data.firstDate,
        overlay || m_data.file == nullptr ? ClockShift{} : [&](std::int64_t second) {
            return ClockShiftAt(*m_data.file, second);
        });
    std::vector<TimeMark> marks;
    for (TimeTick& tick : ticks) {
        // Overlaid, the axis counts the time since each recording's start.
        if (overlay && !tick.day.empty()) {
            const std::int64_t day = DayOf(tick.second);
            tick.day = day == 0 ? "elapsed" : (day > 0 ? "+" : "") + std::to_string(day) + "d";
        }
        marks.push_back(
            {X(static_cast<double>(tick.second)), std::move(tick.time), std::move(tick.day)});
    }
    return marks;
}

std::vector<PlotFrame::ValueMark> PlotFrame::ValueTicks(double low, double high,
                                                        bool temperature) const {
    std::vector<ValueMark> marks;
    const double step = NiceStep(high - low, m_area.height, kMinValueTickSpacing);
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
    for (double v = std::ceil(low / step) * step; v <= high; v += step) {
        marks.push_back({temperature ? TemperatureY(v) : OhmsY(v), FixedText(v, decimals)});
    }
    return marks;
}

std::vector<PlotFrame::ValueMark> PlotFrame::TemperatureTicks() const {
    return ValueTicks(m_range.lowTemperature, m_range.highTemperature, true);
}

std::vector<PlotFrame::ValueMark> PlotFrame::OhmsTicks() const {
    return ValueTicks(m_range.lowOhms, m_range.highOhms, false);
}

std::vector<PlotFrame::ClockMark> PlotFrame::ClockChanges() const {
    std::vector<ClockMark> marks;
    if (m_data.overlay) {
        return marks;
    }
    const RecordingFile& file = *m_data.file;
    std::int32_t before = 0;
    for (const UtcOffsetFrom& change : file.clockShifts) {
        const std::int32_t step = change.seconds - before;
        before = change.seconds;
        if (change.firstReading == 0 || change.firstReading >= file.readings.size()) {
            continue;
        }
        // Halfway between the readings either side of the step.
        const double second = (file.readings[change.firstReading - 1].Seconds() +
                               file.readings[change.firstReading].Seconds()) /
                              2;
        if (second < m_range.firstSecond || second > m_range.lastSecond) {
            continue;
        }
        const std::int32_t minutes = (step < 0 ? -step : step) / 60;
        char text[40];
        std::snprintf(text, sizeof text, "clock %s%02d:%02d", step < 0 ? "−" : "+",
                      static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
        marks.push_back({X(second), text});
    }
    return marks;
}

std::string PlotFrame::TemperatureTitle() const {
    return m_data.fahrenheit ? "t (°F)" : "t (°C)";
}

std::string PlotFrame::OhmsTitle() {
    return "R (Ω)";
}

std::vector<PlotFrame::LegendEntry> PlotFrame::Legend(const TextWidth& width) const {
    std::vector<LegendEntry> entries;
    const int left = m_area.left + width("t (°F)") + 2 * kLegendGap;
    const std::string temperature = "temperature";
    const std::string ohms = "resistance";
    const int keyWidth = 2 * (kLegendSwatch + 4) + width(temperature) + width(ohms) + kLegendGap;
    const int right = m_area.Right() - width(OhmsTitle()) - 2 * kLegendGap;
    int x = left;
    const auto entry = [&](std::optional<Rgb> swatch, double swatchWidth, std::string name) {
        const int advance = (swatch ? kLegendSwatch + 4 : 0) + width(name) + kLegendGap;
        entries.push_back({x, std::move(name), swatch, swatchWidth});
        x += advance;
    };
    const std::vector<std::size_t>& recordings = m_data.recordings;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const std::string name = "Recording " + std::to_string(recordings[i] + 1);
        const std::string more = "and " + std::to_string(recordings.size() - i) + " more";
        // Room for this one, the key and what is left unnamed.
        if (x + kLegendSwatch + width(name) + kLegendGap + keyWidth +
                (i + 1 < recordings.size() ? width(more) + kLegendGap : 0) >
            right) {
            entry(std::nullopt, 0, more);
            break;
        }
        entry(RecordingColor(m_data, recordings[i]), kLegendRecordingWidth, name);
    }
    entry(PlotColors::kText, kCurveWidth, temperature);
    entry(Paler(PlotColors::kText), kCurveWidth, ohms);
    return entries;
}
