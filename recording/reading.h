#pragma once

#include "recording/large_allocator.h"

#include <cstdint>
#include <vector>

// One reading line, in 16 bytes so that a year of readings once a second fits in
// memory. Values are thousandths: the file writes three decimals, so they are
// exact.
struct Reading {
    // Milliseconds of real time on the file's timeline: from the midnight before
    // its first reading, as the clock read then. A reading's wall clock is its
    // place here plus the clock's shift since (see RecordingFile::clockShifts).
    std::int64_t milliseconds;
    std::int32_t milliCelsius;
    std::int32_t milliOhms;

    double Seconds() const { return static_cast<double>(milliseconds) / 1000; }
    bool operator==(const Reading&) const = default;
};

static_assert(sizeof(Reading) == 16);

using Readings = std::vector<Reading, LargeAllocator<Reading>>;
