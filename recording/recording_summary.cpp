#include "recording/recording_summary.h"

#include <algorithm>

RecordingSummary Summarise(const RecordingFile& file, const Recording& recording) {
    RecordingSummary summary;
    summary.ended = recording.Ended();
    const std::span<const Reading> readings = file.ReadingsOf(recording);
    summary.readings = readings.size();
    if (readings.empty()) {
        return summary;
    }
    summary.startSeconds = readings.front().seconds;
    summary.durationSeconds = readings.back().seconds - readings.front().seconds;
    summary.minMilliCelsius = readings.front().milliCelsius;
    summary.maxMilliCelsius = readings.front().milliCelsius;
    std::int64_t sum = 0;
    for (const Reading& reading : readings) {
        summary.minMilliCelsius = std::min(summary.minMilliCelsius, reading.milliCelsius);
        summary.maxMilliCelsius = std::max(summary.maxMilliCelsius, reading.milliCelsius);
        sum += reading.milliCelsius;
    }
    summary.meanCelsius = static_cast<double>(sum) / 1000.0 / static_cast<double>(readings.size());
    return summary;
}
