#pragma once

#include "recording/recording_file.h"

#include <cstdint>

// What the list of recordings shows of one recording.
struct RecordingSummary {
    std::size_t readings = 0;
    // Of the first reading, on the file's timeline; meaningless without readings.
    std::int32_t startSeconds = 0;
    std::int32_t durationSeconds = 0;
    std::int32_t minMilliCelsius = 0;
    std::int32_t maxMilliCelsius = 0;
    double meanCelsius = 0;
    bool ended = false;
};

RecordingSummary Summarise(const RecordingFile& file, const Recording& recording);
// The same from the recording's totals, when its readings were not kept.
RecordingSummary Summarise(const Recording& recording, const RecordingTotals& totals);
