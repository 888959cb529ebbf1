#pragma once

#include "recording/large_allocator.h"
#include "recording/unaligned_int32.h"

#include <cstdint>
#include <vector>

// One reading line, in 14 bytes so that a year of readings once a second fits in
// memory: two-byte alignment, and the time in 48 bits, which count milliseconds
// over thousands of years. Values are thousandths: the file writes three
// decimals, so they are exact.
#pragma pack(push, 2)
struct Reading {
    Reading() = default;
    Reading(std::int64_t milliseconds, std::int32_t milliCelsius, std::int32_t milliOhms)
        : milliCelsius(milliCelsius), milliOhms(milliOhms),
          m_millisecondsLow(static_cast<std::uint32_t>(milliseconds)),
          m_millisecondsHigh(static_cast<std::int16_t>(milliseconds >> 32)) {}

    // Of real time on the file's timeline: from the midnight before its first
    // reading, as the clock read then. A reading's wall clock is its place here
    // plus the clock's shift since (see RecordingFile::clockShifts).
    std::int64_t Milliseconds() const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_millisecondsHigh) << 32 |
                                         m_millisecondsLow);
    }
    double Seconds() const { return static_cast<double>(Milliseconds()) / 1000; }
    // The latest time a reading holds: readings beyond are out of range.
    static constexpr std::int64_t kLastMillisecond = (std::int64_t{1} << 47) - 1;
    bool operator==(const Reading&) const = default;

    UnalignedInt32 milliCelsius;
    UnalignedInt32 milliOhms;

private:
    std::uint32_t m_millisecondsLow;
    std::int16_t m_millisecondsHigh;
};
#pragma pack(pop)

static_assert(sizeof(Reading) == 14);

using Readings = std::vector<Reading, LargeAllocator<Reading>>;
