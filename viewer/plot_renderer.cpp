#include "viewer/plot_renderer.h"

#include "instrument/fahrenheit.h"
#include "recording/value_text.h"
#include "viewer/line_clipping.h"
#include "viewer/time_axis.h"

#include <QFontMetrics>
#include <QLineF>
#include <QObject>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 80;
// Two rows above the plot: the figures of the view, then the axes' titles with
// the legend between them.
constexpr int kTopMargin = 50;
constexpr int kBottomMargin = 40;
constexpr int kMinValueTickSpacing = 40;
constexpr double kValueMargin = 0.04;
constexpr double kBandShare = 0.44;
constexpr double kLeastSpan = 0.01;

const QColor kGridColor{225, 225, 225};
const QColor kAxisColor{90, 90, 90};

// One pixel column's readings: their extremes, the first and the last.
struct Column {
    double x;
    MinMax extremes;
    Reading first;
    Reading last;
    // Far from the column before: the curve is not joined across.
    bool afterGap = false;
};

// Readings further apart than this many times their usual spacing lie either
// side of a gap: the instrument was away, and nothing was measured between.
constexpr double kGapSpacings = 5;
// Spacings sampled to find the usual one.
constexpr std::size_t kSpacingSamples = 63;
constexpr double kHalfMillisecond = 0.0005;
const QColor kClockChangeColor{150, 110, 30};

double Ohms(std::int32_t milliOhms) {
    return milliOhms / 1000.0;
}

// Indices [first, last) into the file's readings of a recording's readings
// from `from` up to before `to`.
std::pair<std::size_t, std::size_t>
IndicesBefore(const RecordingFile& file, const Recording& recording, double from, double to) {
    const std::span<const Reading> readings = file.ReadingsOf(recording);
    const auto before = [](const Reading& reading, double second) {
        return reading.Seconds() < second;
    };
    const auto first = std::lower_bound(readings.begin(), readings.end(), from, before);
    const auto last = std::lower_bound(first, readings.end(), to, before);
    return {recording.firstReading + static_cast<std::size_t>(first - readings.begin()),
            recording.firstReading + static_cast<std::size_t>(last - readings.begin())};
}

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

std::vector<Column> Columns(const PlotData& data, const Recording& recording,
                            const PlotRange& range, const QRect& area) {
    std::vector<Column> columns;
    if (recording.readingCount == 0) {
        return columns;
    }
    const Readings& readings = data.file->readings;
    const double secondsPerPixel = (range.lastSecond - range.firstSecond) / area.width();
    const auto xOf = [&](const Reading& reading) {
        return area.left() + (reading.Seconds() - range.firstSecond) / secondsPerPixel;
    };
    const double spacing = UsualSpacing(data.file->ReadingsOf(recording));
    const double gap = kGapSpacings * spacing;
    const auto add = [&](Column column) {
        column.afterGap = !columns.empty() &&
                          column.first.Seconds() - columns.back().last.Seconds() > gap && gap > 0;
        columns.push_back(column);
    };
    const std::size_t begin = recording.firstReading;
    const std::size_t end = begin + recording.readingCount;
    auto [first, last] =
        PlotRenderer::ReadingsIn(*data.file, recording, range.firstSecond, range.lastSecond);
    // The readings just outside, so that the lines run on to the plot's edges.
    if (first > begin) {
        const Reading& outside = readings[first - 1];
        add({xOf(outside), MinMax::Of(outside), outside, outside});
    }
    // The columns before the first reading hold none: one short of where it
    // lies, so that rounding cannot skip the column that holds it.
    const double firstColumn =
        first < last ? (readings[first].Seconds() - range.firstSecond) / secondsPerPixel : 0;
    for (int x =
             static_cast<int>(std::clamp(firstColumn - 1, 0.0, static_cast<double>(area.width())));
         x < area.width() && first < last; ++x) {
        const double columnEnd = range.firstSecond + (x + 1) * secondsPerPixel;
        std::size_t next = first;
        // The last column holds the reading at the view's very end, too.
        if (x + 1 == area.width()) {
            next = last;
        }
        while (next < last && readings[next].Seconds() < columnEnd && next - first < 8) {
            ++next;
        }
        if (next < last && readings[next].Seconds() < columnEnd) {
            next = FirstFrom(readings, next, last, columnEnd, spacing);
        }
        if (next > first) {
            add({next - first == 1 ? xOf(readings[first]) : area.left() + x + 0.5,
                 data.pyramid->Query(readings, first, next), readings[first], readings[next - 1]});
        }
        first = next;
    }
    if (last < end) {
        const Reading& outside = readings[last];
        add({xOf(outside), MinMax::Of(outside), outside, outside});
    }
    return columns;
}

// Map a value onto the area's height.
struct Scale {
    double low;
    double high;
    const QRect& area;
    double Y(double value) const {
        return area.bottom() + 1 - (value - low) / (high - low) * area.height();
    }
};

void DrawCurve(QPainter& painter, const std::vector<Column>& columns, const QPen& pen,
               const auto& low, const auto& high, const auto& first, const auto& last) {
    std::vector<QLineF> lines;
    lines.reserve(columns.size() * 2);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const bool joinedBefore = i > 0 && !column.afterGap;
        const bool joinedAfter = i + 1 < columns.size() && !columns[i + 1].afterGap;
        if (joinedBefore) {
            lines.emplace_back(columns[i - 1].x, last(columns[i - 1]), column.x, first(column));
        }
        const double y0 = low(column);
        const double y1 = high(column);
        if (y0 != y1) {
            lines.emplace_back(column.x, y0, column.x, y1);
        } else if (!joinedBefore && !joinedAfter) {
            // A piece of one reading: a dot, so that it shows.
            lines.emplace_back(column.x - 1, y0, column.x + 1, y0);
        }
    }
    painter.setPen(pen);
    // Cut at the plot's frame: not every paint engine clips (the SVG generator does not).
    const std::vector<QLineF> inside =
        painter.hasClipping() ? ClippedLines(lines, painter.clipBoundingRect()) : lines;
    painter.drawLines(inside.data(), static_cast<int>(inside.size()));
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

void DrawAxes(QPainter& painter, const QRect& area, const PlotData& data, const PlotRange& range) {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(kGridColor);
    const double span = range.lastSecond - range.firstSecond;
    std::vector<TimeTick> timeTicks = TimeTicks(
        {range.firstSecond, range.lastSecond}, area.width(),
        [&](std::string_view text) {
            return metrics.horizontalAdvance(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        },
        data.overlay ? std::nullopt : data.firstDate,
        data.overlay || data.file == nullptr
            ? ClockShift{}
            : [&](std::int64_t second) { return PlotRenderer::ClockShiftAt(*data.file, second); });
    // Overlaid, the axis counts the time since each recording's start.
    for (TimeTick& tick : timeTicks) {
        if (data.overlay && !tick.day.empty()) {
            const std::int64_t day = DayOf(tick.second);
            tick.day = day == 0 ? "elapsed" : (day > 0 ? "+" : "") + std::to_string(day) + "d";
        }
    }
    const auto xOf = [&](const TimeTick& tick) {
        return area.left() +
               (static_cast<double>(tick.second) - range.firstSecond) / span * area.width();
    };
    for (const TimeTick& tick : timeTicks) {
        const double x = xOf(tick);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    const Scale temperature{range.lowTemperature, range.highTemperature, area};
    const double temperatureStep =
        NiceStep(range.highTemperature - range.lowTemperature, area.height(), kMinValueTickSpacing);
    std::vector<std::pair<double, QString>> temperatureTicks;
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(temperatureStep))));
    for (double v = std::ceil(range.lowTemperature / temperatureStep) * temperatureStep;
         v <= range.highTemperature; v += temperatureStep) {
        const double y = temperature.Y(v);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        temperatureTicks.emplace_back(y, QString::number(v, 'f', decimals));
    }

    painter.setPen(kAxisColor);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The time of day under each tick, and below it the day where it changes.
    for (const TimeTick& tick : timeTicks) {
        const double x = xOf(tick);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
        double y = area.bottom() + 6 + metrics.ascent();
        for (const std::string& text : {tick.time, tick.day}) {
            if (!text.empty()) {
                const QString label = QString::fromStdString(text);
                painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0, y), label);
            }
            y += metrics.height();
        }
    }
    painter.setPen(PlotRenderer::kTemperatureColor);
    for (const auto& [y, label] : temperatureTicks) {
        const int width = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(area.left() - 6 - width, y + metrics.ascent() / 2.0 - 1), label);
    }
    const Scale ohms{range.lowOhms, range.highOhms, area};
    const double ohmsStep =
        NiceStep(range.highOhms - range.lowOhms, area.height(), kMinValueTickSpacing);
    const int ohmsDecimals = std::max(0, static_cast<int>(-std::floor(std::log10(ohmsStep))));
    painter.setPen(PlotRenderer::kOhmsColor);
    for (double v = std::ceil(range.lowOhms / ohmsStep) * ohmsStep; v <= range.highOhms;
         v += ohmsStep) {
        const double y = ohms.Y(v);
        painter.drawLine(QPointF(area.right() - 4, y), QPointF(area.right(), y));
        painter.drawText(QPointF(area.right() + 6, y + metrics.ascent() / 2.0 - 1),
                         QString::number(v, 'f', ohmsDecimals));
    }

    const int titleY = area.top() - 10;
    painter.setPen(PlotRenderer::kTemperatureColor);
    painter.drawText(QPoint(area.left(), titleY),
                     data.fahrenheit ? QStringLiteral("t (°F)") : QStringLiteral("t (°C)"));
    painter.setPen(PlotRenderer::kOhmsColor);
    const QString ohmsTitle = QStringLiteral("R (Ω)");
    painter.drawText(QPoint(area.right() - metrics.horizontalAdvance(ohmsTitle), titleY),
                     ohmsTitle);
}

// Where the wall clock stepped (in autumn, say), a dashed line and the step.
void DrawClockChanges(QPainter& painter, const QRect& area, const PlotData& data,
                      const PlotRange& range) {
    const RecordingFile& file = *data.file;
    const QFontMetrics metrics = painter.fontMetrics();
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
        if (second < range.firstSecond || second > range.lastSecond) {
            continue;
        }
        const double x = area.left() + (second - range.firstSecond) /
                                           (range.lastSecond - range.firstSecond) * area.width();
        painter.setPen(QPen(kClockChangeColor, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        const std::int32_t minutes = (step < 0 ? -step : step) / 60;
        const QString label = QObject::tr("clock %1%2:%3")
                                  .arg(step < 0 ? QStringLiteral("−") : QStringLiteral("+"))
                                  .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                  .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        painter.setPen(kClockChangeColor);
        painter.drawText(QPointF(x + 3, area.top() + metrics.ascent() + 2), label);
    }
}

// Least and greatest temperature and resistance of what lies in the time span.
std::optional<MinMax> ExtremesIn(const PlotData& data, double from, double to) {
    std::optional<MinMax> extremes;
    for (const std::size_t index : data.recordings) {
        const double shift = PlotRenderer::Shift(data, index);
        const auto [first, last] = PlotRenderer::ReadingsIn(
            *data.file, data.file->recordings[index], from + shift, to + shift);
        if (first < last) {
            const MinMax found = data.pyramid->Query(data.file->readings, first, last);
            if (extremes) {
                extremes->Add(found);
            } else {
                extremes = found;
            }
        }
    }
    return extremes;
}

// A probe's resistance follows its temperature, so on axes fitted alike the two
// curves would lie on top of each other: the temperature gets the upper band of
// the plot and the resistance the lower one.
std::pair<double, double> InUpperBand(double low, double high) {
    const double whole = std::max(high - low, kLeastSpan) / kBandShare;
    const double top = high + whole * kValueMargin;
    return {top - whole, top};
}

std::pair<double, double> InLowerBand(double low, double high) {
    const double whole = std::max(high - low, kLeastSpan) / kBandShare;
    const double bottom = low - whole * kValueMargin;
    return {bottom, bottom + whole};
}

// The pens of a recording's temperature and resistance: when several are
// shown, each its own colour, the resistance halfway to white (solid: a dashed
// pen over thousands of short lines costs a redraw several times over).
QPen TemperaturePen(const QColor& color) {
    return QPen(color, 1.5);
}

QPen OhmsPen(const QColor& color, bool several) {
    if (!several) {
        return QPen(color, 1.5);
    }
    return QPen(
        QColor((color.red() + 255) / 2, (color.green() + 255) / 2, (color.blue() + 255) / 2), 1.5);
}

// Which colour is which recording and which line which quantity: a row above
// the plot between the axes' titles, off the data.
void DrawLegend(QPainter& painter, const QRect& area, const PlotData& data) {
    const QFontMetrics metrics = painter.fontMetrics();
    constexpr int kSwatch = 18;
    constexpr int kGap = 14;
    const int y = area.top() - 10 - metrics.ascent() / 2 + 1;
    const int left = area.left() + metrics.horizontalAdvance(QStringLiteral("t (°F)")) + 2 * kGap;
    const QString temperature = QObject::tr("temperature");
    const QString ohms = QObject::tr("resistance");
    const int keyWidth = 2 * (kSwatch + 4) + metrics.horizontalAdvance(temperature) +
                         metrics.horizontalAdvance(ohms) + kGap;
    const int right = area.right() - metrics.horizontalAdvance(QStringLiteral("R (Ω)")) - 2 * kGap;
    int x = left;
    const auto entry = [&](const QPen& pen, const QString& name) {
        painter.setPen(pen);
        painter.drawLine(x, y, x + kSwatch, y);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x + kSwatch + 4, y + metrics.ascent() / 2 - 1), name);
        x += kSwatch + 4 + metrics.horizontalAdvance(name) + kGap;
    };
    for (std::size_t i = 0; i < data.recordings.size(); ++i) {
        const QString name = QObject::tr("Recording %1").arg(data.recordings[i] + 1);
        const QString more = QObject::tr("and %1 more").arg(data.recordings.size() - i);
        // Room for this one, the key and what is left unnamed.
        if (x + kSwatch + metrics.horizontalAdvance(name) + kGap + keyWidth +
                (i + 1 < data.recordings.size() ? metrics.horizontalAdvance(more) + kGap : 0) >
            right) {
            painter.setPen(Qt::black);
            painter.drawText(QPoint(x, y + metrics.ascent() / 2 - 1), more);
            x += metrics.horizontalAdvance(more) + kGap;
            break;
        }
        entry(QPen(PlotRenderer::RecordingColor(data, data.recordings[i]), 2.5), name);
    }
    entry(TemperaturePen(Qt::black), temperature);
    entry(OhmsPen(Qt::black, true), ohms);
}

} // namespace

QRect PlotRenderer::PlotArea(const QRect& bounds) {
    return bounds.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

double PlotRenderer::Temperature(const PlotData& data, std::int32_t milliCelsius) {
    const double celsius = milliCelsius / 1000.0;
    return data.fahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
}

double PlotRenderer::Shift(const PlotData& data, std::size_t recording) {
    if (!data.overlay || data.file == nullptr) {
        return 0;
    }
    const std::span<const Reading> readings =
        data.file->ReadingsOf(data.file->recordings[recording]);
    return readings.empty() ? 0 : readings.front().Seconds();
}

std::pair<std::size_t, std::size_t> PlotRenderer::ReadingsIn(const RecordingFile& file,
                                                             const Recording& recording,
                                                             double from, double to) {
    // A reading's time is whole milliseconds: one at either end of the view
    // is in it, whatever the rounding of the view's ends.
    return IndicesBefore(file, recording, from - kHalfMillisecond, to + kHalfMillisecond);
}

std::int64_t PlotRenderer::ClockShiftAt(const RecordingFile& file, double second) {
    if (file.clockShifts.empty()) {
        return 0;
    }
    const auto after =
        std::upper_bound(file.readings.begin(), file.readings.end(), second,
                         [](double s, const Reading& reading) { return s < reading.Seconds(); });
    const auto reading = static_cast<std::size_t>(after - file.readings.begin());
    return file.ClockShiftOf(reading == 0 ? 0 : reading - 1);
}

QColor PlotRenderer::RecordingColor(const PlotData& data, std::size_t recording) {
    // Of the colours that eyes with every common kind of colour blindness tell
    // apart (Okabe and Ito), those far from the axes' red and blue.
    static const std::array<QColor, 5> kColors{QColor(230, 159, 0), QColor(86, 180, 233),
                                               QColor(0, 158, 115), QColor(204, 121, 167),
                                               QColor(0, 0, 0)};
    const auto place = std::find(data.recordings.begin(), data.recordings.end(), recording);
    return kColors[static_cast<std::size_t>(place - data.recordings.begin()) % kColors.size()];
}

PlotRange PlotRenderer::FitAll(const PlotData& data) {
    PlotRange range;
    bool any = false;
    for (const std::size_t index : data.recordings) {
        const std::span<const Reading> readings =
            data.file->ReadingsOf(data.file->recordings[index]);
        if (readings.empty()) {
            continue;
        }
        const double first = readings.front().Seconds() - Shift(data, index);
        const double last = readings.back().Seconds() - Shift(data, index);
        range.firstSecond = any ? std::min(range.firstSecond, first) : first;
        range.lastSecond = any ? std::max(range.lastSecond, last) : last;
        any = true;
    }
    if (!any) {
        return range;
    }
    if (range.lastSecond - range.firstSecond < 10) {
        range.lastSecond = range.firstSecond + 10;
    }
    return FitValues(data, range);
}

PlotRange PlotRenderer::FitValues(const PlotData& data, PlotRange range) {
    const std::optional<MinMax> extremes = ExtremesIn(data, range.firstSecond, range.lastSecond);
    if (!extremes) {
        return range;
    }
    std::tie(range.lowTemperature, range.highTemperature) = InUpperBand(
        Temperature(data, extremes->minMilliCelsius), Temperature(data, extremes->maxMilliCelsius));
    std::tie(range.lowOhms, range.highOhms) =
        InLowerBand(Ohms(extremes->minMilliOhms), Ohms(extremes->maxMilliOhms));
    return range;
}

void PlotRenderer::Paint(QPainter& painter, const QRect& bounds, const PlotData& data,
                         const PlotRange& range) {
    painter.fillRect(bounds, Qt::white);
    const QRect area = PlotArea(bounds);
    if (area.width() < 10 || area.height() < 10) {
        return;
    }
    if (data.file == nullptr || data.pyramid == nullptr) {
        return;
    }
    const bool anyReading =
        std::any_of(data.recordings.begin(), data.recordings.end(), [&](std::size_t index) {
            return data.file->recordings[index].readingCount > 0;
        });
    // A file without readings has nothing to put axes to.
    if (!data.file->readings.empty()) {
        DrawAxes(painter, area, data, range);
    }
    if (!anyReading) {
        painter.setPen(kAxisColor);
        painter.drawText(area, Qt::AlignCenter,
                         data.file->readings.empty()
                             ? QObject::tr("No readings in this file")
                             : QObject::tr("No readings in the chosen recordings"));
        return;
    }
    painter.save();
    painter.setClipRect(area);
    const Scale temperature{range.lowTemperature, range.highTemperature, area};
    const Scale ohms{range.lowOhms, range.highOhms, area};
    const auto t = [&](std::int32_t milli) { return temperature.Y(Temperature(data, milli)); };
    const auto r = [&](std::int32_t milli) { return ohms.Y(Ohms(milli)); };
    const bool several = data.recordings.size() > 1;
    for (const std::size_t index : data.recordings) {
        PlotRange shifted = range;
        shifted.firstSecond += Shift(data, index);
        shifted.lastSecond += Shift(data, index);
        const std::vector<Column> columns =
            Columns(data, data.file->recordings[index], shifted, area);
        const QPen temperaturePen =
            TemperaturePen(several ? RecordingColor(data, index) : kTemperatureColor);
        const QPen ohmsPen = OhmsPen(several ? RecordingColor(data, index) : kOhmsColor, several);
        DrawCurve(
            painter, columns, ohmsPen, [&](const Column& c) { return r(c.extremes.minMilliOhms); },
            [&](const Column& c) { return r(c.extremes.maxMilliOhms); },
            [&](const Column& c) { return r(c.first.milliOhms); },
            [&](const Column& c) { return r(c.last.milliOhms); });
        DrawCurve(
            painter, columns, temperaturePen,
            [&](const Column& c) { return t(c.extremes.minMilliCelsius); },
            [&](const Column& c) { return t(c.extremes.maxMilliCelsius); },
            [&](const Column& c) { return t(c.first.milliCelsius); },
            [&](const Column& c) { return t(c.last.milliCelsius); });
    }
    if (!data.overlay) {
        DrawClockChanges(painter, area, data, range);
    }
    painter.restore();
    if (several) {
        DrawLegend(painter, area, data);
    }
}
