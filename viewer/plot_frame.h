#pragma once

#include "viewer/plot_data.h"
#include "viewer/time_axis.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The colours of a plot, whichever painter draws it.
namespace PlotColors {
inline constexpr Rgb kTemperature{192, 57, 43};
inline constexpr Rgb kOhms{36, 113, 163};
inline constexpr Rgb kGrid{225, 225, 225};
inline constexpr Rgb kAxis{90, 90, 90};
inline constexpr Rgb kClockChange{150, 110, 30};
inline constexpr Rgb kCrossHair{110, 110, 110};
inline constexpr Rgb kCursor{40, 40, 40};
inline constexpr Rgb kText{0, 0, 0};
inline constexpr Rgb kBackground{255, 255, 255};
} // namespace PlotColors

// The rectangle inside bounds that the curves are drawn in, the axes around it.
PixelRect PlotAreaIn(const PixelRect& bounds);

// One paint of a plot: the view's time and values turned into pixels once, and
// everything there is to draw in them, as lines, marks and texts for a painter
// that knows nothing of recordings. Texts are UTF-8.
class PlotFrame {
public:
    struct Line {
        double x0;
        double y0;
        double x1;
        double y1;
    };
    // A recording's two curves: never more than two lines a pixel column each,
    // one joining the column before, one from the column's least value to its
    // greatest.
    struct Curves {
        std::vector<Line> temperature;
        std::vector<Line> ohms;
        Rgb temperatureColor;
        Rgb ohmsColor;
    };
    struct TimeMark {
        double x;
        std::string time;
        std::string day;
    };
    struct ValueMark {
        double y;
        std::string text;
    };
    struct ClockMark {
        double x;
        std::string text;
    };
    // An entry of the legend at x: a swatch of the pen, when there is one, and
    // its name kLegendSwatch + 4 pixels on (at x without a swatch).
    struct LegendEntry {
        int x;
        std::string name;
        std::optional<Rgb> swatch;
        double swatchWidth = 0;
    };
    static constexpr int kLegendSwatch = 18;
    static constexpr double kCurveWidth = 1.5;

    PlotFrame(const PlotData& data, const PlotRange& range, const PixelRect& area);

    const PixelRect& Area() const { return m_area; }
    // Too small, or nothing to draw from: the painter shows the background alone.
    bool Blank() const;
    double X(double second) const { return m_area.left + (second - m_first) / m_secondsPerPixel; }
    double SecondAt(double x) const {
        return m_first + (x - m_area.left) / m_area.width * (m_range.lastSecond - m_first);
    }
    double SecondsPerPixel() const { return m_secondsPerPixel; }
    double TemperatureY(double temperature) const {
        return m_bottomEdge -
               (temperature - m_range.lowTemperature) / m_temperatureSpan * m_area.height;
    }
    double OhmsY(double ohms) const {
        return m_bottomEdge - (ohms - m_range.lowOhms) / m_ohmsSpan * m_area.height;
    }
    double X(const ReadingPlace& place) const;

    // A file without readings has nothing to put axes to.
    bool HasAxes() const;
    // What the plot says instead of curves, when there are none to draw.
    std::optional<std::string> NoCurvesText() const;
    // Ticks whose labels, as wide as width measures them, do not touch.
    std::vector<TimeMark> TimeTicks(const TextWidth& width) const;
    std::vector<ValueMark> TemperatureTicks() const;
    std::vector<ValueMark> OhmsTicks() const;
    // Where the wall clock stepped (in autumn, say), and by how much.
    std::vector<ClockMark> ClockChanges() const;
    std::vector<Curves> AllCurves() const;
    std::string TemperatureTitle() const;
    static std::string OhmsTitle();
    // Drawn when several recordings are shown, in the row above the plot.
    bool HasLegend() const { return m_data.recordings.size() > 1; }
    std::vector<LegendEntry> Legend(const TextWidth& width) const;

private:
    struct Column;
    std::vector<Column> Columns(std::size_t recording) const;
    std::vector<ValueMark> ValueTicks(double low, double high, bool temperature) const;

    const PlotData& m_data;
    const PlotRange& m_range;
    PixelRect m_area;
    double m_first;
    double m_secondsPerPixel;
    // Below the last row: where the lowest value lies.
    double m_bottomEdge;
    double m_temperatureSpan;
    double m_ohmsSpan;
};
