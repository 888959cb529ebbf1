/*
 * Draws one plot with GDI from positions and texts that a PlotFrame supplies. PaintPlot fills the
 * background, builds the frame, then draws axes, curves, clock changes and legend, stopping early
 * when the frame is blank or has a text to show in place of curves. The order decides what covers
 * what: the grid lies under the curves, and the legend waits until the clip to the plot area is
 * undone. Texts are measured with whatever font the device context holds, so the caller selects it
 * first.
 */
#include "viewer/win32/plot_painter.h"

#include "viewer/win32/gdi.h"

#include <cmath>
#include <vector>

namespace {

// Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11. A
// bare cast would cut towards zero and shift lines by up to a pixel.
LONG Pixel(double coordinate) {
    return static_cast<LONG>(std::lround(coordinate));
}

void DrawLine(HDC dc, double x0, double y0, double x1, double y1) {
    MoveToEx(dc, Pixel(x0), Pixel(y0), nullptr);
    LineTo(dc, Pixel(x1), Pixel(y1));
}

// In one call, however many there are.
void DrawLines(HDC dc, const std::vector<PlotFrame::Line>& lines, const Rgb& colour) {
    // Without lines there is nothing to hand to GDI, and no pen is made.
    if (lines.empty()) {
        return;
    }
    std::vector<POINT> points;
    points.reserve(lines.size() * 2);
    for (const PlotFrame::Line& line : lines) {
        points.push_back({Pixel(line.x0), Pixel(line.y0)});
        points.push_back({Pixel(line.x1), Pixel(line.y1)});
    }
    // Each line is a polyline of its own with two points, so neighbours are not joined: three
    // lines give six points and the counts 2, 2, 2.
    const std::vector<DWORD> counts(lines.size(), 2);
    const auto pen = Pen(colour, PlotFrame::kCurveWidth);
    const Selected selected(dc, pen.get());
    PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
}

void DrawAxes(HDC dc, const PlotFrame& frame) {
    const PixelRect& area = frame.Area();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::vector<PlotFrame::TimeMark> timeTicks = frame.TimeTicks(WidthIn(dc));
    const std::vector<PlotFrame::ValueMark> temperatureTicks = frame.TemperatureTicks();
    {
        // The block ends the selection of the grid's pen before the axis pen is selected. Within
        // it the pen is declared first and so outlives its selection; GDI does not delete a pen
        // that is still selected.
        const auto grid = Pen(PlotColors::kGrid, 1);
        const Selected selected(dc, grid.get());
        for (const PlotFrame::TimeMark& tick : timeTicks) {
            DrawLine(dc, tick.x, area.top, tick.x, area.Bottom());
        }
        for (const PlotFrame::ValueMark& tick : temperatureTicks) {
            DrawLine(dc, area.left, tick.y, area.Right(), tick.y);
        }
    }
    const auto axis = Pen(PlotColors::kAxis, 1);
    const Selected selectedAxis(dc, axis.get());
    {
        // Rectangle fills its inside with the selected brush, so without the hollow one it would
        // wipe out the grid just drawn. It also leaves out its right and bottom edges, hence the +
        // 1 below.
        const Selected hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, area.left, area.top, area.Right() + 1, area.Bottom() + 1);
    }
    // The time of day under each tick, and below it the day where it changes.
    for (const PlotFrame::TimeMark& tick : timeTicks) {
        DrawLine(dc, tick.x, area.Bottom(), tick.x, area.Bottom() + 5);
        // The text's top is 6 pixels under the area and the ascent is added to it: with Bottom()
        // at 300, an ascent of 13 and a height of 16, the time gets y 319 and the day 335.
        double y = area.Bottom() + 6 + metrics.tmAscent;
        for (const std::string& text : {tick.time, tick.day}) {
            if (!text.empty()) {
                DrawTextAt(dc, tick.x - WidthOf(dc, text) / 2.0, y, text, PlotColors::kAxis);
            }
            // Steps down for an empty text too, so the day keeps to the second row.
            y += metrics.tmHeight;
        }
    }
    for (const PlotFrame::ValueMark& tick : temperatureTicks) {
        // Right-aligned, ending 6 pixels before the axis: with area.left at 60 and a text 20 wide,
        // x is 34. Half the ascent puts the middle of the figures about level with the tick.
        DrawTextAt(dc, area.left - 6 - WidthOf(dc, tick.text), tick.y + metrics.tmAscent / 2.0 - 1,
                   tick.text, PlotColors::kTemperature);
    }
    {
        const auto ohms = Pen(PlotColors::kOhms, 1);
        const Selected selected(dc, ohms.get());
        for (const PlotFrame::ValueMark& tick : frame.OhmsTicks()) {
            DrawLine(dc, area.Right() - 4, tick.y, area.Right() + 1, tick.y);
            DrawTextAt(dc, area.Right() + 6, tick.y + metrics.tmAscent / 2.0 - 1, tick.text,
                       PlotColors::kOhms);
        }
    }
    const int titleY = area.top - 10;
    DrawTextAt(dc, area.left, titleY, frame.TemperatureTitle(), PlotColors::kTemperature);
    const std::string ohmsTitle = PlotFrame::OhmsTitle();
    DrawTextAt(dc, area.Right() - WidthOf(dc, ohmsTitle), titleY, ohmsTitle, PlotColors::kOhms);
}

// Where the wall clock stepped (in autumn, say), a dashed line and the step.
void DrawClockChanges(HDC dc, const PlotFrame& frame) {
    const PixelRect& area = frame.Area();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const auto dashed = Pen(PlotColors::kClockChange, 1, true);
    const Selected selected(dc, dashed.get());
    for (const PlotFrame::ClockMark& mark : frame.ClockChanges()) {
        DrawLine(dc, mark.x, area.top, mark.x, area.Bottom());
        DrawTextAt(dc, mark.x + 3, area.top + metrics.tmAscent + 2, mark.text,
                   PlotColors::kClockChange);
    }
}

// Which colour is which recording and which line which quantity: a row above
// the plot between the axes' titles, off the data.
void DrawLegend(HDC dc, const PlotFrame& frame) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Places the swatch at half the height of the titles' letters, and textY on the titles' own
    // line: with the area's top at 40 and an ascent of 13, y is 40 - 10 - 6 + 1 = 25 and textY is
    // 25 + 6 - 1 = 30, the same as titleY in DrawAxes.
    const int y = frame.Area().top - 10 - metrics.tmAscent / 2 + 1;
    const int textY = y + metrics.tmAscent / 2 - 1;
    for (const PlotFrame::LegendEntry& entry : frame.Legend(WidthIn(dc))) {
        int x = entry.x;
        // An entry without a swatch starts with its name at entry.x.
        if (entry.swatch) {
            const auto pen = Pen(*entry.swatch, entry.swatchWidth);
            const Selected selected(dc, pen.get());
            DrawLine(dc, x, y, x + PlotFrame::kLegendSwatch, y);
            x += PlotFrame::kLegendSwatch + 4;
        }
        DrawTextAt(dc, x, textY, entry.name, PlotColors::kText);
    }
}

} // namespace

// The function returned keeps the handle, so it must not be called after the device context is
// gone. It measures with the font selected at the time of each call.
TextWidth WidthIn(HDC dc) {
    return [dc](std::string_view text) { return WidthOf(dc, text); };
}

void PaintPlot(HDC dc, const PixelRect& bounds, const PlotData& data, const PlotRange& range) {
    const RECT whole = Rect(bounds);
    const auto background = Brush(PlotColors::kBackground);
    FillRect(dc, &whole, background.get());
    const PlotFrame frame(data, range, PlotAreaIn(bounds));
    if (frame.Blank()) {
        return;
    }
    const PixelRect& area = frame.Area();
    if (frame.HasAxes()) {
        DrawAxes(dc, frame);
    }
    // The text stands in for curves, clock changes and legend alike; axes already drawn stay
    // around it.
    if (const std::optional<std::string> text = frame.NoCurvesText()) {
        DrawTextIn(dc, area, *text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, PlotColors::kAxis);
        return;
    }
    // Saved so that RestoreDC can lift the clip again: the legend lies above the area and would be
    // cut off. The clip leaves out its right and bottom edges, hence the + 1.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.Right() + 1, area.Bottom() + 1);
    for (const PlotFrame::Curves& curves : frame.AllCurves()) {
        // Temperature goes second and so lies on top where a recording's two curves cross; later
        // recordings cover earlier ones.
        DrawLines(dc, curves.ohms, curves.ohmsColor);
        DrawLines(dc, curves.temperature, curves.temperatureColor);
    }
    DrawClockChanges(dc, frame);
    RestoreDC(dc, saved);
    if (frame.HasLegend()) {
        DrawLegend(dc, frame);
    }
}
