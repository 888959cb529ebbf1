#pragma once

#include "recording/recording_file.h"

#include <cstdint>

// What the list of recordings shows of one recording.
struct RecordingSummary {
    std::size_t readings = 0;
    // The wall clock at the first reading, in milliseconds from the file's first
    // midnight, and the real time to the last; meaningless without readings.
    std::int64_t startMilliseconds = 0;
    std::int64_t durationMilliseconds = 0;
    std::int32_t minMilliCelsius = 0;
    std::int32_t maxMilliCelsius = 0;
    double meanCelsius = 0;
    bool ended = false;
};

RecordingSummary Summarise(const RecordingFile& file, const Recording& recording);
// The same from the recording's totals, when its readings were not kept.
RecordingSummary Summarise(const Recording& recording, const RecordingTotals& totals);
