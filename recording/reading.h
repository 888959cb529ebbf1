#pragma once

#include "recording/large_allocator.h"

#include <cstdint>
#include <vector>

// One reading line, in 12 bytes so that a year of readings once a second fits in
// memory. Values are thousandths: the file writes three decimals, so they are
// exact.
struct Reading {
    // Seconds on the file's timeline: from midnight before its first reading,
    // counting the days that the times of day roll over.
    std::int32_t seconds;
    std::int32_t milliCelsius;
    std::int32_t milliOhms;

    bool operator==(const Reading&) const = default;
};

using Readings = std::vector<Reading, LargeAllocator<Reading>>;
