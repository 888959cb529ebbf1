#pragma once

#include "recording/local_timestamp.h"
#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Part of a recording: count of its readings from its first on.
struct ReadingRun {
    std::size_t recording = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

// Called now and then with the rows written so far and all there are to write;
// returning false stops the export.
using RowProgress = std::function<bool(std::size_t done, std::size_t total)>;

// One reading as every export writes it.
struct ExportRow {
    // Numbered from 1, as the list of recordings shows them.
    std::size_t recording = 0;
    // The wall clock, in milliseconds from the file's first midnight.
    std::int64_t wallMilliseconds = 0;
    // Since the first reading of its recording: real time, by the instants once
    // they are known, which bridge the hour the clock skips in spring.
    std::int64_t elapsedMilliseconds = 0;
    std::int32_t milliCelsius = 0;
    std::int32_t milliOhms = 0;
    // Once the date of the file's first day is known: the reading's offset from
    // UTC in seconds, and its instant in milliseconds since 1970-01-01 UTC.
    std::int32_t utcOffset = 0;
    std::int64_t unixMilliseconds = 0;
};

// The rows of an export of parts of a file's recordings, in their order.
class ExportRows {
public:
    // firstDate: of the file's first day, in days since 1970-01-01, when known.
    ExportRows(const RecordingFile& file, std::optional<std::int64_t> firstDate);

    bool Dated() const { return m_timestamp.has_value(); }
    // For writing the rows' timestamps; only when Dated.
    const LocalTimestamp& Timestamp() const { return *m_timestamp; }

    // The rows of all runs; nothing for a run beyond its recording.
    std::optional<std::size_t> Count(std::span<const ReadingRun> runs) const;

    // Hands each row to write, which returns false to stop; progress is asked
    // every 65536 rows. False when either stopped it, or a run lies beyond its
    // recording. In the header, so that millions of rows cost no call each.
    template <typename Write>
    bool ForEach(std::span<const ReadingRun> runs, const RowProgress& progress, Write&& write);

private:
    static constexpr std::size_t kRowsBetweenProgress = 1 << 16;

    // The instant in milliseconds since 1970-01-01 UTC from which a recording's
    // elapsed times count, or without a date its first reading's time.
    std::int64_t StartOf(const Recording& recording);
    // The reading's offset from UTC: as its row gave it, or by the local time zone.
    std::int32_t UtcOffsetOf(std::size_t reading);
    // Whether the reading's wall clock reads an hour that it passes a second
    // time: the clock was set back less than an hour before it.
    bool InSecondPass(std::size_t reading) const;

    const RecordingFile& m_file;
    std::optional<LocalTimestamp> m_timestamp;
};

template <typename Write>
bool ExportRows::ForEach(std::span<const ReadingRun> runs, const RowProgress& progress,
                         Write&& write) {
    const std::optional<std::size_t> total = Count(runs);
    if (!total) {
        return false;
    }
    std::size_t done = 0;
    for (const ReadingRun& run : runs) {
        const Recording& recording = m_file.recordings[run.recording];
        const std::int64_t start = StartOf(recording);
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

// Every reading of the given recordings (indices into file.recordings).
std::vector<ReadingRun> WholeRecordings(const RecordingFile& file,
                                        std::span<const std::size_t> recordings);
