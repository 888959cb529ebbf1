#include "recording/export_rows.h"

#include <algorithm>

namespace {

constexpr std::size_t kRowsBetweenProgress = 1 << 16;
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
        if (run.first > recording.readingCount || run.count > recording.readingCount - run.first) {
            return std::nullopt;
        }
        total += run.count;
    }
    return total;
}

bool ExportRows::InSecondPass(std::size_t reading) const {
    const auto& shifts = m_file.clockShifts;
    const auto after = std::upper_bound(
        shifts.begin(), shifts.end(), reading,
        [](std::size_t r, const UtcOffsetFrom& shift) { return r < shift.firstReading; });
    if (after == shifts.begin()) {
        return false;
    }
    const UtcOffsetFrom& change = *(after - 1);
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

bool ExportRows::ForEach(std::span<const ReadingRun> runs, const RowProgress& progress,
                         const std::function<bool(const ExportRow&)>& write) {
    const std::optional<std::size_t> total = Count(runs);
    if (!total) {
        return false;
    }
    std::size_t done = 0;
    for (const ReadingRun& run : runs) {
        const Recording& recording = m_file.recordings[run.recording];
        const std::span<const Reading> readings = m_file.ReadingsOf(recording);
        std::int64_t start = readings.empty() ? 0 : readings.front().Milliseconds();
        if (m_timestamp && !readings.empty()) {
            start = m_timestamp->UnixMilliseconds(m_file.WallClockOf(recording.firstReading),
                                                  UtcOffsetOf(recording.firstReading));
        }
        ExportRow row;
        row.recording = run.recording + 1;
        for (std::size_t i = recording.firstReading + run.first;
             i < recording.firstReading + run.first + run.count; ++i) {
            const Reading& reading = m_file.readings[i];
            row.wallMilliseconds = m_file.WallClockOf(i);
            row.milliCelsius = reading.milliCelsius;
            row.milliOhms = reading.milliOhms;
            if (m_timestamp) {
                row.utcOffset = UtcOffsetOf(i);
                row.unixMilliseconds =
                    m_timestamp->UnixMilliseconds(row.wallMilliseconds, row.utcOffset);
                row.elapsedMilliseconds = row.unixMilliseconds - start;
            } else {
                row.elapsedMilliseconds = reading.Milliseconds() - start;
            }
            if (!write(row)) {
                return false;
            }
            if (++done % kRowsBetweenProgress == 0 && progress && !progress(done, *total)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<ReadingRun> WholeRecordings(const RecordingFile& file,
                                        std::span<const std::size_t> recordings) {
    std::vector<ReadingRun> runs;
    for (const std::size_t index : recordings) {
        runs.push_back({index, 0, file.recordings.at(index).readingCount});
    }
    return runs;
}
