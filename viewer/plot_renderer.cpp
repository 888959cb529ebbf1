/*
 * Paints one plot onto a QPainter, on screen or into any other paint engine. Paint builds a
 * PlotFrame from the data and range, and that frame supplies the positions, texts and most
 * colours; the helpers here turn them into Qt calls. Axes go first, then curves and clock changes
 * inside a clip, then the legend once the clip is gone. The helpers share the painter, so each
 * sets the pen it needs before drawing.
 */
#include "viewer/plot_renderer.h"

#include "viewer/line_clipping.h"

#include <QFontMetrics>
#include <QLineF>
#include <string_view>
#include <vector>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Measures through the same UTF-8 decoding that Text draws with, so the spacing the frame works
// out matches the labels. The callable holds a reference to metrics and must not outlive it. The
// view need not end in a null, hence the explicit size.
TextWidth WidthIn(const QFontMetrics& metrics) {
    return [&metrics](std::string_view text) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
}

// Hands the whole set to Qt in one call. Without a clip on the painter the lines go through uncut,
// and an empty set draws nothing.
void DrawLines(QPainter& painter, const std::vector<PlotFrame::Line>& lines, const QPen& pen) {
    std::vector<QLineF> qtLines;
    qtLines.reserve(lines.size());
    for (const PlotFrame::Line& line : lines) {
        qtLines.emplace_back(line.x0, line.y0, line.x1, line.y1);
    }
    painter.setPen(pen);
    // Cut at the plot's frame: not every paint engine clips (the SVG generator does not).
    const std::vector<QLineF> inside =
        painter.hasClipping() ? ClippedLines(qtLines, painter.clipBoundingRect()) : qtLines;
    painter.drawLines(inside.data(), static_cast<int>(inside.size()));
}

// Runs before Paint sets its clip, because the labels and titles lie outside the plot area.
void DrawAxes(QPainter& painter, const PlotFrame& frame) {
    const QRect area = QtRect(frame.Area());
    const QFontMetrics metrics = painter.fontMetrics();
    const std::vector<PlotFrame::TimeMark> timeTicks = frame.TimeTicks(WidthIn(metrics));
    const std::vector<PlotFrame::ValueMark> temperatureTicks = frame.TemperatureTicks();
    painter.setPen(QtColor(PlotColors::kGrid));
    for (const PlotFrame::TimeMark& tick : timeTicks) {
        painter.drawLine(QPointF(tick.x, area.top()), QPointF(tick.x, area.bottom()));
    }
    for (const PlotFrame::ValueMark& tick : temperatureTicks) {
        painter.drawLine(QPointF(area.left(), tick.y), QPointF(area.right(), tick.y));
    }

    painter.setPen(QtColor(PlotColors::kAxis));
    // QPainter outlines a rectangle one pixel wider and higher than its size, so it is shrunk to
    // keep the border on the area's last column and row.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The time of day under each tick, and below it the day where it changes.
    for (const PlotFrame::TimeMark& tick : timeTicks) {
        painter.drawLine(QPointF(tick.x, area.bottom()), QPointF(tick.x, area.bottom() + 4));
        double y = area.bottom() + 6 + metrics.ascent();
        for (const std::string& text : {tick.time, tick.day}) {
            if (!text.empty()) {
                const QString label = Text(text);
                painter.drawText(QPointF(tick.x - metrics.horizontalAdvance(label) / 2.0, y),
                                 label);
            }
            // Moves down even when a text is empty, so the day keeps to the second row.
            y += metrics.height();
        }
    }
    painter.setPen(PlotRenderer::kTemperatureColor);
    for (const PlotFrame::ValueMark& tick : temperatureTicks) {
        const QString label = Text(tick.text);
        const int width = metrics.horizontalAdvance(label);
        // Right-aligned, ending 6 pixels short of the area: with the left edge at 60 and a label
        // 30 wide, it starts at 24. Half the ascent centres the text on its tick.
        painter.drawText(QPointF(area.left() - 6 - width, tick.y + metrics.ascent() / 2.0 - 1),
                         label);
    }
    painter.setPen(PlotRenderer::kOhmsColor);
    for (const PlotFrame::ValueMark& tick : frame.OhmsTicks()) {
        painter.drawLine(QPointF(area.right() - 4, tick.y), QPointF(area.right(), tick.y));
        painter.drawText(QPointF(area.right() + 6, tick.y + metrics.ascent() / 2.0 - 1),
                         Text(tick.text));
    }

    const int titleY = area.top() - 10;
    painter.setPen(PlotRenderer::kTemperatureColor);
    painter.drawText(QPoint(area.left(), titleY), Text(frame.TemperatureTitle()));
    painter.setPen(PlotRenderer::kOhmsColor);
    const QString ohmsTitle = Text(PlotFrame::OhmsTitle());
    painter.drawText(QPoint(area.right() - metrics.horizontalAdvance(ohmsTitle), titleY),
                     ohmsTitle);
}

// Where the wall clock stepped (in autumn, say), a dashed line and the step.
void DrawClockChanges(QPainter& painter, const PlotFrame& frame) {
    const QRect area = QtRect(frame.Area());
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor color = QtColor(PlotColors::kClockChange);
    for (const PlotFrame::ClockMark& mark : frame.ClockChanges()) {
        painter.setPen(QPen(color, 1, Qt::DashLine));
        painter.drawLine(QPointF(mark.x, area.top()), QPointF(mark.x, area.bottom()));
        // Back to a solid pen for the text; the next mark sets the dashes again.
        painter.setPen(color);
        painter.drawText(QPointF(mark.x + 3, area.top() + metrics.ascent() + 2), Text(mark.text));
    }
}

// Which colour is which recording and which line which quantity: a row above
// the plot between the axes' titles, off the data.
void DrawLegend(QPainter& painter, const PlotFrame& frame) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int y = frame.Area().top - 10 - metrics.ascent() / 2 + 1;
    // Comes out at 10 pixels above the area, the baseline of the axis titles: for a top of 60 and
    // an ascent of 12, y is 45 and textY 50.
    const int textY = y + metrics.ascent() / 2 - 1;
    for (const PlotFrame::LegendEntry& entry : frame.Legend(WidthIn(metrics))) {
        int x = entry.x;
        if (entry.swatch) {
            painter.setPen(QPen(QtColor(*entry.swatch), entry.swatchWidth));
            painter.drawLine(x, y, x + PlotFrame::kLegendSwatch, y);
            x += PlotFrame::kLegendSwatch + 4;
        }
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x, textY), Text(entry.name));
    }
}

} // namespace

void PlotRenderer::Paint(QPainter& painter, const QRect& bounds, const PlotData& data,
                         const PlotRange& range) {
    painter.fillRect(bounds, Qt::white);
    // The frame refers to data and range without copying them, so both must live until painting
    // ends.
    const PlotFrame frame(data, range, PlotAreaIn(Pixels(bounds)));
    if (frame.Blank()) {
        return;
    }
    const QRect area = QtRect(frame.Area());
    if (frame.HasAxes()) {
        DrawAxes(painter, frame);
    }
    if (const std::optional<std::string> text = frame.NoCurvesText()) {
        painter.setPen(QtColor(PlotColors::kAxis));
        painter.drawText(area, Qt::AlignCenter, Text(*text));
        // Leaves before the clip is set, so neither clock changes nor a legend accompany the
        // message.
        return;
    }
    painter.save();
    painter.setClipRect(area);
    // Solid pens: a dashed pen over thousands of short lines costs a redraw
    // several times over.
    for (const PlotFrame::Curves& curves : frame.AllCurves()) {
        // Resistance goes first, so temperature lies on top where the two cross.
        DrawLines(painter, curves.ohms, QPen(QtColor(curves.ohmsColor), PlotFrame::kCurveWidth));
        DrawLines(painter, curves.temperature,
                  QPen(QtColor(curves.temperatureColor), PlotFrame::kCurveWidth));
    }
    DrawClockChanges(painter, frame);
    // Lifts the clip, which would otherwise cut away the legend above the area.
    painter.restore();
    if (frame.HasLegend()) {
        DrawLegend(painter, frame);
    }
}
