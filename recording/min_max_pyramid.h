#pragma once

#include "recording/reading.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The least and greatest values of a run of readings.
struct MinMax {
    std::int32_t minMilliCelsius = 0;
    std::int32_t maxMilliCelsius = 0;
    std::int32_t minMilliOhms = 0;
    std::int32_t maxMilliOhms = 0;

    static MinMax Of(const Reading& reading) {
        return {reading.milliCelsius, reading.milliCelsius, reading.milliOhms, reading.milliOhms};
    }
    void Add(const MinMax& other);
    bool operator==(const MinMax&) const = default;
};

// Levels of minima and maxima over ever longer blocks of readings, so that the
// extremes of any run of readings cost a few dozen steps however long the run:
// what a plot needs to draw one pixel column. Built as readings arrive.
class MinMaxPyramid {
public:
    // Takes in the readings appended since the last call; readings holds them all.
    void Extend(std::span<const Reading> readings);
    void Clear();

    // Of readings [first, last); last > first.
    MinMax Query(std::span<const Reading> readings, std::size_t first, std::size_t last) const;

    std::size_t BytesHeld() const;

private:
    MinMax QueryFrom(std::span<const Reading> readings, std::size_t first, std::size_t last,
                     std::size_t level) const;

    std::size_t m_covered = 0;
    std::vector<std::vector<MinMax>> m_levels;
};
