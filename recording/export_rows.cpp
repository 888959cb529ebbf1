/*
 * Checks runs of readings and works out the offsets and start times that ForEach puts in its rows.
 * With a first date, an offset comes from the file where it gives one, otherwise from the time
 * zone, and elapsed times count between instants; without a date they count on the readings' own
 * milliseconds.
 */
#include "recording/export_rows.h"

#include <algorithm>

namespace {

constexpr std::int64_t kHourMilliseconds = 3'600'000;

} // namespace

ExportRows::ExportRows(const RecordingFile& file, std::optional<std::int64_t> firstDate)
    : m_file(file) {
    if (firstDate) {
        m_timestamp.emplace(*firstDate);
    }
}

std::optional<std::size_t> ExportRows::Count(std::span<const ReadingRun> runs) const {
    std::size_t total = 0;
    for (const ReadingRun& run : runs) {
        if (run.recording >= m_file.recordings.size()) {
            return std::nullopt;
        }
        const Recording& recording = m_file.recordings[run.recording];
        // Subtracting, once first is known to be in range, avoids the overflow that first + count
        // could have.
        if (run.first > recording.readingCount || run.count > recording.readingCount - run.first) {
            return std::nullopt;
        }
        total += run.count;
    }
    return total;
}

bool ExportRows::InSecondPass(std::size_t reading) const {
    const auto& shifts = m_file.clockShifts;
    // Finds the last shift at or before the reading, which needs clockShifts in order of
    // firstReading.
    const auto after = std::upper_bound(
        shifts.begin(), shifts.end(), reading,
        [](std::size_t r, const UtcOffsetFrom& shift) { return r < shift.firstReading; });
    if (after == shifts.begin()) {
        return false;
    }
    const UtcOffsetFrom& change = *(after - 1);
    // The first shift is measured against 0. With 7200 before and 3600 now, a reading 1,800,000 ms
    // after the shift's first one is in the second pass, one 3,600,000 ms after it is not.
    const std::int32_t before = after - 1 == shifts.begin() ? 0 : (after - 2)->seconds;
    return change.seconds < before && m_file.readings[reading].Milliseconds() -
                                              m_file.readings[change.firstReading].Milliseconds() <
                                          kHourMilliseconds;
}

std::int32_t ExportRows::UtcOffsetOf(std::size_t reading) {
    const std::optional<std::int32_t> given = m_file.UtcOffsetOf(reading);
    return given ? *given
                 : m_timestamp->ZoneOffset(m_file.WallClockOf(reading), InSecondPass(reading));
}

std::int64_t ExportRows::StartOf(const Recording& recording) {
    // An empty recording has no first reading to look up; the 0 reaches no row, as its runs can
    // only be empty.
    if (recording.readingCount == 0) {
        return 0;
    }
    return m_timestamp ? m_timestamp->UnixMilliseconds(m_file.WallClockOf(recording.firstReading),
                                                       UtcOffsetOf(recording.firstReading))
                       : m_file.readings[recording.firstReading].Milliseconds();
}

std::vector<ReadingRun> WholeRecordings(const RecordingFile& file,
                                        std::span<const std::size_t> recordings) {
    std::vector<ReadingRun> runs;
    for (const std::size_t index : recordings) {
        // An index beyond file.recordings throws here, while a run with such an index makes Count
        // return nothing.
        runs.push_back({index, 0, file.recordings.at(index).readingCount});
    }
    return runs;
}
