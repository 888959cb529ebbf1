#pragma once

#include "recording/csv_export.h"
#include "viewer/plot_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// What a plot asks of its recordings, whatever paints it.

// All of the chosen recordings, values with a margin.
PlotRange FitAll(const PlotData& data);
// The value axes fitted to what lies in the range's time span.
PlotRange FitValues(const PlotData& data, PlotRange range);

// A temperature in the unit shown.
double ShownTemperature(const PlotData& data, std::int32_t milliCelsius);
// "°C" or "°F".
const char* TemperatureUnit(const PlotData& data);

// Indices [first, last) into the file's readings of a recording's readings in
// the closed time span [from, to]: a view shows the readings at both ends.
std::pair<std::size_t, std::size_t> ReadingsIn(const RecordingFile& file,
                                               const Recording& recording, double from, double to);
// What the wall clock reads less the timeline at a second of it, in seconds.
std::int64_t ClockShiftAt(const RecordingFile& file, double second);
// What is taken from a recording's times to place it on the time axis.
double OverlayShift(const PlotData& data, std::size_t recording);
// The colour of a recording when several are shown, by its place among those
// shown: its temperature in it, its resistance paler.
Rgb RecordingColor(const PlotData& data, std::size_t recording);

// The reading of the chosen recordings nearest in time to a second of the axis,
// when one lies within a few pixels of it.
std::optional<ReadingPlace> NearestReading(const PlotData& data, double second,
                                           double secondsPerPixel);
// The readings of each chosen recording that lie in the time span.
std::vector<ReadingRun> RunsIn(const PlotData& data, double from, double to);
