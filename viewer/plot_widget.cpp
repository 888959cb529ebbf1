#include "viewer/plot_widget.h"

#include "recording/value_text.h"
#include "viewer/time_axis.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kWheelZoom = 1.25;
constexpr double kWheelNotch = 120;
constexpr int kSmallestRectangle = 4;
// Zooming in stops where a pixel column holds a hundredth of a second.
constexpr double kLeastSecondsPerPixel = 0.01;
const QColor kCrossHairColor{110, 110, 110};
const QColor kRectangleColor{36, 113, 163, 40};
const QColor kCursorColor{40, 40, 40};

QString ValuesText(const PlotData& data, std::size_t index) {
    const Reading& reading = data.file->readings[index];
    return QStringLiteral("%1  %2 %3  %4 Ω")
        .arg(QString::fromStdString(MomentText(data.file->WallClockOf(index), data.firstDate)))
        .arg(PlotRenderer::Temperature(data, reading.milliCelsius), 0, 'f', 3)
        .arg(data.fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"))
        .arg(reading.milliOhms / 1000.0, 0, 'f', 3);
}

// A moment pinned among the readings, so that it stays between the same two
// when they move on the timeline: the reading at or before it and the share of
// the way from there to the next; before the first or after the last reading,
// the seconds from that one.
struct Pin {
    std::size_t reading = 0;
    double past = 0;
    bool share = false;
};

Pin PinAt(const Readings& readings, double second) {
    const auto after =
        std::upper_bound(readings.begin(), readings.end(), second,
                         [](double s, const Reading& reading) { return s < reading.Seconds(); });
    if (after == readings.begin()) {
        return {0, second - readings.front().Seconds(), false};
    }
    const auto at = static_cast<std::size_t>(after - readings.begin()) - 1;
    const double from = readings[at].Seconds();
    if (after == readings.end() || after->Seconds() == from) {
        return {at, second - from, false};
    }
    return {at, (second - from) / (after->Seconds() - from), true};
}

double SecondOf(const Readings& readings, const Pin& pin) {
    const double from = readings[pin.reading].Seconds();
    return pin.share ? from + pin.past * (readings[pin.reading + 1].Seconds() - from)
                     : from + pin.past;
}

} // namespace

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(400, 250);
    setFocusPolicy(Qt::StrongFocus);
}

void PlotWidget::SetData(PlotData data) {
    m_data = std::move(data);
    ClearCursors();
    ResetZoom();
}

void PlotWidget::DataGrew(PlotData data) {
    m_data = std::move(data);
    const PlotRange all = PlotRenderer::FitAll(m_data);
    const double newestBefore = m_newestSecond;
    m_newestSecond = all.lastSecond;
    if (m_showsAll) {
        m_range = all;
        Changed();
        return;
    }
    PlotRange range = m_range;
    if (range.lastSecond >= newestBefore && all.lastSecond > range.lastSecond) {
        const double shift = all.lastSecond - range.lastSecond;
        range.firstSecond += shift;
        range.lastSecond += shift;
    }
    ApplyRange(range);
}

void PlotWidget::ChangeUnit(PlotData data) {
    m_data = std::move(data);
    m_fixedTemperature.reset();
    if (m_showsAll) {
        ResetZoom();
        return;
    }
    m_fitsValues = true;
    ApplyRange(m_range);
}

void PlotWidget::MoveTimeline(const std::function<PlotData()>& move) {
    const bool pinned = !m_showsAll && m_data.file != nullptr && !m_data.file->readings.empty();
    // Overlaid, the view counts from the first chosen recording's start.
    const auto shift = [this] {
        return m_data.recordings.empty() ? 0.0
                                         : PlotRenderer::Shift(m_data, m_data.recordings.front());
    };
    Pin first;
    Pin last;
    if (pinned) {
        first = PinAt(m_data.file->readings, m_range.firstSecond + shift());
        last = PinAt(m_data.file->readings, m_range.lastSecond + shift());
    }
    m_data = move();
    if (!pinned || m_data.file == nullptr || m_data.file->readings.empty()) {
        ResetZoom();
        return;
    }
    m_newestSecond = PlotRenderer::FitAll(m_data).lastSecond;
    PlotRange range = m_range;
    range.firstSecond = SecondOf(m_data.file->readings, first) - shift();
    range.lastSecond = SecondOf(m_data.file->readings, last) - shift();
    ApplyRange(range);
}

void PlotWidget::ResetZoom() {
    m_showsAll = true;
    m_fitsValues = true;
    m_range = PlotRenderer::FitAll(m_data);
    m_newestSecond = m_range.lastSecond;
    Changed();
}

void PlotWidget::ClearCursors() {
    m_cursors = {};
    m_nextCursor = 0;
    Changed();
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClearCursors();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlotWidget::CenterOn(double second) {
    constexpr double kLongestAround = 600;
    const double span = std::min(m_range.lastSecond - m_range.firstSecond, kLongestAround);
    PlotRange range = m_range;
    range.firstSecond = second - span / 2;
    range.lastSecond = second + span / 2;
    m_fitsValues = true;
    ApplyRange(range);
}

void PlotWidget::SetRange(const PlotRange& range) {
    m_showsAll = false;
    m_fitsValues = false;
    m_range = Limited(range);
    Changed();
}

PlotRange PlotWidget::Limited(PlotRange range) const {
    const PlotRange all = PlotRenderer::FitAll(m_data);
    const TimeSpan time =
        LimitedTimeSpan({range.firstSecond, range.lastSecond}, {all.firstSecond, all.lastSecond},
                        kLeastSecondsPerPixel * std::max(Area().width(), 1));
    range.firstSecond = time.first;
    range.lastSecond = time.last;
    return range;
}

void PlotWidget::ApplyRange(PlotRange range) {
    m_showsAll = false;
    range = Limited(range);
    m_range =
        m_fitsValues && m_data.file != nullptr ? PlotRenderer::FitValues(m_data, range) : range;
    Changed();
}

void PlotWidget::SetFixedTemperature(std::optional<std::pair<double, double>> lowHigh) {
    m_fixedTemperature = lowHigh;
    if (!lowHigh) {
        m_fitsValues = true;
        ApplyRange(m_range);
        return;
    }
    Changed();
}

void PlotWidget::Changed() {
    if (m_fixedTemperature) {
        std::tie(m_range.lowTemperature, m_range.highTemperature) = *m_fixedTemperature;
    }
    m_statistics = VisibleStatistics();
    emit statisticsChanged(m_statistics);
    emit cursorsChanged(CursorsText());
    update();
    // The readout follows the view even while the pointer rests.
    if (m_pointer && Area().contains(*m_pointer)) {
        emit readout(ReadoutAt(*m_pointer));
    }
}

double PlotWidget::SecondAt(double x) const {
    const QRect area = Area();
    return m_range.firstSecond +
           (x - area.left()) / area.width() * (m_range.lastSecond - m_range.firstSecond);
}

void PlotWidget::ZoomTime(double factor, double aroundX) {
    const double around = SecondAt(aroundX);
    const double span = std::max((m_range.lastSecond - m_range.firstSecond) * factor,
                                 kLeastSecondsPerPixel * Area().width());
    const double share =
        (around - m_range.firstSecond) / (m_range.lastSecond - m_range.firstSecond);
    PlotRange range = m_range;
    range.firstSecond = around - share * span;
    range.lastSecond = range.firstSecond + span;
    ApplyRange(range);
}

void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PlotRenderer::Paint(painter, rect(), m_data, m_range);
    PaintCursors(painter);
    const QRect area = Area();
    if (!m_statistics.isEmpty()) {
        painter.setPen(kCrossHairColor);
        // Above the plot, between the titles of its two axes.
        painter.drawText(QRect(area.left() + 60, area.top() - 48, area.width() - 120, 20),
                         Qt::AlignCenter, m_statistics);
    }
    if (m_rectangleStart && m_pointer) {
        painter.setPen(QPen(PlotRenderer::kOhmsColor, 1, Qt::DashLine));
        painter.setBrush(kRectangleColor);
        painter.drawRect(QRect(*m_rectangleStart, *m_pointer).normalized());
    } else if (m_pointer && area.contains(*m_pointer)) {
        painter.setPen(QPen(kCrossHairColor, 1, Qt::DashLine));
        painter.drawLine(m_pointer->x(), area.top(), m_pointer->x(), area.bottom());
        painter.drawLine(area.left(), m_pointer->y(), area.right(), m_pointer->y());
        const QString text = ReadoutAt(*m_pointer);
        const QFontMetrics metrics = painter.fontMetrics();
        QRect box(0, 0, metrics.horizontalAdvance(text) + 10, metrics.height() + 6);
        box.moveTopLeft(*m_pointer + QPoint(12, 12));
        if (box.right() > area.right()) {
            box.moveRight(m_pointer->x() - 12);
        }
        if (box.bottom() > area.bottom()) {
            box.moveBottom(m_pointer->y() - 12);
        }
        painter.setPen(kCrossHairColor);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

void PlotWidget::PaintCursors(QPainter& painter) const {
    const QRect area = Area();
    const char* const names[] = {"A", "B"};
    painter.save();
    for (std::size_t i = 0; i < m_cursors.size(); ++i) {
        // A cursor out of view is not drawn over the axes.
        const double x = m_cursors[i] && m_data.file != nullptr ? XOf(*m_cursors[i]) : -1;
        if (x >= area.left() && x <= area.right()) {
            painter.setPen(QPen(kCursorColor, 1.5));
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            // At the foot of the line, clear of the cursors' box at the top.
            painter.drawText(QPointF(x + 4, area.bottom() - 4), names[i]);
        }
    }
    const QString cursors = CursorsText();
    if (!cursors.isEmpty()) {
        const QRect box = CursorBox();
        painter.setPen(kCursorColor);
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(5, 3, -5, -3), Qt::AlignLeft, cursors);
    }
    painter.restore();
}

// The time under the pointer and the reading nearest to it in time.
std::optional<ReadingPlace> PlotWidget::NearestReading(double second) const {
    std::optional<ReadingPlace> nearest;
    double nearestDistance = 0;
    if (m_data.file == nullptr) {
        return nearest;
    }
    for (const std::size_t index : m_data.recordings) {
        const Recording& recording = m_data.file->recordings[index];
        const std::span<const Reading> readings = m_data.file->ReadingsOf(recording);
        const double at = second + PlotRenderer::Shift(m_data, index);
        const auto after =
            static_cast<std::size_t>(std::lower_bound(readings.begin(), readings.end(), at,
                                                      [](const Reading& reading, double s) {
                                                          return reading.Seconds() < s;
                                                      }) -
                                     readings.begin());
        // The readings on either side of the moment.
        for (std::size_t candidate = after == 0 ? 0 : after - 1;
             candidate <= after && candidate < readings.size(); ++candidate) {
            const double distance = std::abs(readings[candidate].Seconds() - at);
            if (!nearest || distance < nearestDistance) {
                nearest = ReadingPlace{index, recording.firstReading + candidate};
                nearestDistance = distance;
            }
        }
    }
    // A reading counts as there within a few pixels of it.
    const double secondsPerPixel = (m_range.lastSecond - m_range.firstSecond) / Area().width();
    if (nearest && nearestDistance > 5 * secondsPerPixel + 1) {
        nearest.reset();
    }
    return nearest;
}

double PlotWidget::XOf(const ReadingPlace& place) const {
    const QRect area = Area();
    const double second = m_data.file->readings[place.reading].Seconds() -
                          PlotRenderer::Shift(m_data, place.recording);
    return area.left() + (second - m_range.firstSecond) /
                             (m_range.lastSecond - m_range.firstSecond) * area.width();
}

// The time under the pointer and the reading nearest to it in time.
QString PlotWidget::ReadoutAt(const QPoint& position) const {
    const double second = SecondAt(position.x());
    const std::optional<ReadingPlace> nearest = NearestReading(second);
    if (!nearest) {
        const std::int64_t shift =
            m_data.file == nullptr ? 0 : PlotRenderer::ClockShiftAt(*m_data.file, second);
        return QString::fromStdString(
            MomentText(WholeMillisecond(second) + shift * 1000, m_data.firstDate));
    }
    return ValuesText(m_data, nearest->reading);
}

QString PlotWidget::CursorsText() const {
    QStringList parts;
    const char* const names[] = {"A", "B"};
    for (std::size_t i = 0; i < m_cursors.size(); ++i) {
        if (m_cursors[i]) {
            parts << QStringLiteral("%1: %2").arg(names[i],
                                                  ValuesText(m_data, m_cursors[i]->reading));
        }
    }
    if (m_cursors[0] && m_cursors[1]) {
        const Reading& a = CursorReading(0);
        const Reading& b = CursorReading(1);
        const std::int64_t milliseconds = b.Milliseconds() - a.Milliseconds();
        const double kelvin = PlotRenderer::Temperature(m_data, b.milliCelsius) -
                              PlotRenderer::Temperature(m_data, a.milliCelsius);
        const QString unit = m_data.fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
        QString delta = QStringLiteral("Δt %1  ΔT %2 %3  ΔR %4 Ω")
                            .arg(QString::fromStdString(DurationText(milliseconds)))
                            .arg(kelvin, 0, 'f', 3)
                            .arg(unit)
                            .arg((b.milliOhms - std::int64_t{a.milliOhms}) / 1000.0, 0, 'f', 3);
        if (milliseconds != 0) {
            delta += QStringLiteral("  ΔT/Δt %1 %2/min")
                         .arg(kelvin * 60'000 / static_cast<double>(milliseconds), 0, 'f', 4)
                         .arg(unit);
        }
        parts << delta;
    }
    return parts.join(QStringLiteral("\n"));
}

const Reading& PlotWidget::CursorReading(std::size_t cursor) const {
    return m_data.file->readings[m_cursors[cursor]->reading];
}

std::vector<ReadingRun> PlotWidget::VisibleRuns() const {
    std::vector<ReadingRun> runs;
    if (m_data.file == nullptr) {
        return runs;
    }
    for (const std::size_t index : m_data.recordings) {
        const Recording& recording = m_data.file->recordings[index];
        const double shift = PlotRenderer::Shift(m_data, index);
        const auto [first, last] = PlotRenderer::ReadingsIn(
            *m_data.file, recording, m_range.firstSecond + shift, m_range.lastSecond + shift);
        if (first != last) {
            runs.push_back({index, first - recording.firstReading, last - first});
        }
    }
    return runs;
}

QString PlotWidget::VisibleStatistics() const {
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
    for (const std::size_t index : m_data.recordings) {
        const double shift = PlotRenderer::Shift(m_data, index);
        const auto [first, last] =
            PlotRenderer::ReadingsIn(*m_data.file, m_data.file->recordings[index],
                                     m_range.firstSecond + shift, m_range.lastSecond + shift);
        for (auto reading = readings.begin() + static_cast<std::ptrdiff_t>(first);
             reading != readings.begin() + static_cast<std::ptrdiff_t>(last); ++reading) {
            const std::int32_t milliCelsius = reading->milliCelsius;
            const double value = PlotRenderer::Temperature(m_data, milliCelsius);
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
    const double variance =
        count > 1 ? std::max(0.0, (squares - sum * mean) / static_cast<double>(count - 1)) : 0;
    const QString unit = m_data.fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
    return tr("In view: %1 readings, min %2, max %3, mean %4, sd %5 %6")
        .arg(count)
        .arg(PlotRenderer::Temperature(m_data, least), 0, 'f', 3)
        .arg(PlotRenderer::Temperature(m_data, most), 0, 'f', 3)
        .arg(mean, 0, 'f', 3)
        .arg(std::sqrt(variance), 0, 'f', 3)
        .arg(unit);
}

void PlotWidget::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (notches != 0) {
        ZoomTime(std::pow(kWheelZoom, -notches), event->position().x());
    }
    event->accept();
}

QRect PlotWidget::CursorBox() const {
    const QString cursors = CursorsText();
    if (cursors.isEmpty()) {
        return {};
    }
    const QRect area = Area();
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, area.width(), area.height()),
                                                  Qt::AlignLeft, cursors);
    return text.adjusted(-5, -3, 5, 3).translated(area.topLeft() + m_cursorBoxAt);
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift+click places the cursors, each in turn, on the nearest reading.
        if (const auto place = NearestReading(SecondAt(event->position().x()))) {
            m_cursors[m_nextCursor] = place;
            m_nextCursor = 1 - m_nextCursor;
            Changed();
        }
        return;
    }
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && CursorBox().contains(at)) {
        m_cursorBoxGrip = at - CursorBox().topLeft();
    } else if (event->button() == Qt::LeftButton) {
        m_rectangleStart = at;
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_dragStart = event->position().toPoint();
        m_dragStartRange = m_range;
    }
    m_pointer = event->position().toPoint();
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
    m_pointer = event->position().toPoint();
    if (m_cursorBoxGrip) {
        const QRect box = CursorBox();
        // Kept inside the widget, so that it cannot be lost.
        const QPoint corner(std::clamp(m_pointer->x() - m_cursorBoxGrip->x(), 0,
                                       std::max(0, width() - box.width())),
                            std::clamp(m_pointer->y() - m_cursorBoxGrip->y(), 0,
                                       std::max(0, height() - box.height())));
        m_cursorBoxAt += corner - box.topLeft();
        update();
        return;
    }
    if (m_dragStart) {
        const QRect area = Area();
        const QPoint moved = *m_pointer - *m_dragStart;
        PlotRange range = m_dragStartRange;
        const double seconds = moved.x() * (range.lastSecond - range.firstSecond) / area.width();
        range.firstSecond -= seconds;
        range.lastSecond -= seconds;
        if (!m_fitsValues) {
            const double temperature =
                moved.y() * (range.highTemperature - range.lowTemperature) / area.height();
            const double ohms = moved.y() * (range.highOhms - range.lowOhms) / area.height();
            range.lowTemperature += temperature;
            range.highTemperature += temperature;
            range.lowOhms += ohms;
            range.highOhms += ohms;
        }
        ApplyRange(range);
    }
    emit readout(Area().contains(*m_pointer) ? ReadoutAt(*m_pointer) : QString());
    update();
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_cursorBoxGrip) {
        m_cursorBoxGrip.reset();
    } else if (event->button() == Qt::LeftButton && m_rectangleStart) {
        const QRect area = Area();
        const QRect drawn =
            QRect(*m_rectangleStart, event->position().toPoint()).normalized().intersected(area);
        m_rectangleStart.reset();
        if (drawn.width() >= kSmallestRectangle && drawn.height() >= kSmallestRectangle) {
            const auto share = [&](int y) {
                return static_cast<double>(area.bottom() + 1 - y) / area.height();
            };
            PlotRange range = m_range;
            range.firstSecond = SecondAt(drawn.left());
            range.lastSecond = std::max(SecondAt(drawn.right() + 1),
                                        range.firstSecond + kLeastSecondsPerPixel * area.width());
            const double temperatureSpan = m_range.highTemperature - m_range.lowTemperature;
            const double ohmsSpan = m_range.highOhms - m_range.lowOhms;
            range.lowTemperature =
                m_range.lowTemperature + share(drawn.bottom() + 1) * temperatureSpan;
            range.highTemperature = m_range.lowTemperature + share(drawn.top()) * temperatureSpan;
            range.lowOhms = m_range.lowOhms + share(drawn.bottom() + 1) * ohmsSpan;
            range.highOhms = m_range.lowOhms + share(drawn.top()) * ohmsSpan;
            m_fitsValues = false;
            ApplyRange(range);
        }
        update();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_dragStart.reset();
    }
}

void PlotWidget::mouseDoubleClickEvent(QMouseEvent*) {
    ResetZoom();
}

void PlotWidget::leaveEvent(QEvent*) {
    m_pointer.reset();
    emit readout(QString());
    update();
}
