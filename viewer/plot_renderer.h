#pragma once

#include "recording/min_max_pyramid.h"
#include "recording/recording_file.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// What part of the recordings a plot shows: seconds on the file's timeline, the
// temperature in the unit shown, ohms.
struct PlotRange {
    double firstSecond = 0;
    double lastSecond = 1;
    double lowTemperature = 0;
    double highTemperature = 1;
    double lowOhms = 0;
    double highOhms = 1;
};

// The recordings to plot and how.
struct PlotData {
    const RecordingFile* file = nullptr;
    const MinMaxPyramid* pyramid = nullptr;
    std::vector<std::size_t> recordings;
    bool fahrenheit = false;
    // The date of the file's first day, in days since 1970-01-01, when known.
    std::optional<std::int64_t> firstDate;
    // Each recording from its own start: the time axis counts the time elapsed.
    bool overlay = false;
};

// Draws recordings of any length in time bounded by the plot's width: each pixel
// column shows the least and greatest value of its readings, taken from the
// min/max levels, and a line joins it to the next column.
class PlotRenderer {
public:
    static inline const QColor kTemperatureColor{192, 57, 43};
    static inline const QColor kOhmsColor{36, 113, 163};

    // The rectangle inside bounds that the curves are drawn in, the axes around it.
    static QRect PlotArea(const QRect& bounds);
    // All of the chosen recordings, values with a margin.
    static PlotRange FitAll(const PlotData& data);
    // The value axes fitted to what lies in the range's time span.
    static PlotRange FitValues(const PlotData& data, PlotRange range);

    static void Paint(QPainter& painter, const QRect& bounds, const PlotData& data,
                      const PlotRange& range);

    static double Temperature(const PlotData& data, std::int32_t milliCelsius);
    // Indices [first, last) into the file's readings of a recording's readings
    // in the closed time span [from, to]: a view shows the readings at both ends.
    static std::pair<std::size_t, std::size_t>
    ReadingsIn(const RecordingFile& file, const Recording& recording, double from, double to);
    // What the wall clock reads less the timeline at a second of it, in seconds.
    static std::int64_t ClockShiftAt(const RecordingFile& file, double second);
    // What is taken from a recording's times to place it on the time axis.
    static double Shift(const PlotData& data, std::size_t recording);
    // The colour of a recording when several are shown, by its place among
    // those shown: its temperature in it, its resistance paler.
    static QColor RecordingColor(const PlotData& data, std::size_t recording);
};
