#pragma once

#include "recording/min_max_pyramid.h"
#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What a plot shows and of what, as both viewers' windows hold it: no widget,
// no painter, no platform.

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

// A reading of a recording: indices into the file's recordings and readings.
struct ReadingPlace {
    std::size_t recording = 0;
    std::size_t reading = 0;
    bool operator==(const ReadingPlace&) const = default;
};

// Device pixels, columns left to right and rows top to bottom; the last column
// and row inside are Right() and Bottom().
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width - 1; }
    int Bottom() const { return top + height - 1; }
    bool Contains(int x, int y) const {
        return x >= left && x <= Right() && y >= top && y <= Bottom();
    }
    bool operator==(const PixelRect&) const = default;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};
