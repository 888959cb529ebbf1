#pragma once

#include "viewer/plot_data.h"
#include "viewer/plot_frame.h"
#include "viewer/plot_queries.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cstdint>

inline QColor QtColor(const Rgb& color) {
    return {color.red, color.green, color.blue};
}

inline PixelRect Pixels(const QRect& rect) {
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

inline QRect QtRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

// Paints a plot's frame with Qt: recordings of any length in time bounded by the
// plot's width, each pixel column showing the least and greatest value of its
// readings, taken from the min/max levels, and a line joining it to the next.
class PlotRenderer {
public:
    static inline const QColor kTemperatureColor = QtColor(PlotColors::kTemperature);
    static inline const QColor kOhmsColor = QtColor(PlotColors::kOhms);

    // The rectangle inside bounds that the curves are drawn in, the axes around it.
    static QRect PlotArea(const QRect& bounds) { return QtRect(PlotAreaIn(Pixels(bounds))); }

    static void Paint(QPainter& painter, const QRect& bounds, const PlotData& data,
                      const PlotRange& range);

    // The model's own, for those that paint with it.
    static PlotRange FitAll(const PlotData& data) { return ::FitAll(data); }
    static PlotRange FitValues(const PlotData& data, const PlotRange& range) {
        return ::FitValues(data, range);
    }
    static std::int64_t ClockShiftAt(const RecordingFile& file, double second) {
        return ::ClockShiftAt(file, second);
    }
    static QColor RecordingColor(const PlotData& data, std::size_t recording) {
        return QtColor(::RecordingColor(data, recording));
    }
};
