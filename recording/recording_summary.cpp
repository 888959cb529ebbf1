/*
 * Works out what the list shows of a recording: readings that were kept are first added up into
 * totals, and the summary is derived from totals alone, so both ways in give the same figures.
 */
#include "recording/recording_summary.h"

RecordingSummary Summarise(const RecordingFile& file, const Recording& recording) {
    RecordingTotals totals;
    std::size_t count = 0;
    for (const Reading& reading : file.ReadingsOf(recording)) {
        totals.Add(count++, reading.Milliseconds(), reading.milliCelsius);
    }
    if (recording.readingCount > 0) {
        totals.firstClockShift = file.ClockShiftOf(recording.firstReading);
    }
    return Summarise(recording, totals);
}

RecordingSummary Summarise(const Recording& recording, const RecordingTotals& totals) {
    RecordingSummary summary;
    summary.ended = recording.Ended();
    summary.readings = recording.readingCount;
    if (summary.readings == 0) {
        return summary;
    }
    // The shift is in seconds: -3600 moves the start by -3,600,000 ms. The duration below leaves
    // it out, so a clock change inside the recording does not alter it.
    summary.startMilliseconds =
        totals.firstMilliseconds + std::int64_t{totals.firstClockShift} * 1000;
    summary.durationMilliseconds = totals.lastMilliseconds - totals.firstMilliseconds;
    summary.minMilliCelsius = totals.minMilliCelsius;
    summary.maxMilliCelsius = totals.maxMilliCelsius;
    summary.meanCelsius = static_cast<double>(totals.sumMilliCelsius) / 1000.0 /
                          static_cast<double>(summary.readings);
    return summary;
}
