/*
 * Turns chosen recordings, or parts of them, into CSV rows on a stream. The overload taking
 * recording indices makes a full-length run of each and passes them to the one taking runs, which
 * checks all runs before it writes anything. Each row is built in a fixed array with points and
 * commas, changed to the form's separators for a spreadsheet, then gathered in a buffer that goes
 * out in blocks. With a first date, elapsed time is counted between instants and two more columns
 * follow.
 */
#include "recording/csv_export.h"

#include "instrument/fahrenheit.h"
#include "recording/local_timestamp.h"
#include "recording/value_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRowsBetweenProgress = 1 << 16;
// Rows are built with no bounds check, so a new or wider column must still fit, line end included.
constexpr std::size_t kLongestRow = 192;
constexpr std::size_t kFlushBytes = 1 << 16;
constexpr std::size_t kLongestNumber = 24;

char* Number(char* p, std::int64_t value) {
    // The limit counts from p, not to the end of the caller's row, so the caller must have the
    // room. A 64-bit value takes at most 20 characters with its sign.
    return std::to_chars(p, p + kLongestNumber, value).ptr;
}

// Whether the reading's wall clock reads an hour that it passes a second time:
// the clock was set back less than an hour before it.
bool InSecondPass(const RecordingFile& file, std::size_t reading) {
    const auto after = std::upper_bound(
        file.clockShifts.begin(), file.clockShifts.end(), reading,
        [](std::size_t r, const UtcOffsetFrom& shift) { return r < shift.firstReading; });
    if (after == file.clockShifts.begin()) {
        return false;
    }
    // The last shift that starts at or before the reading; the first one is compared with an
    // offset of 0. After a change from 0 to -3600 seconds, a reading 1,800,000 ms later is in the
    // second pass, one 3,600,000 ms later is not.
    const UtcOffsetFrom& change = *(after - 1);
    const std::int32_t before = after - 1 == file.clockShifts.begin() ? 0 : (after - 2)->seconds;
    constexpr std::int64_t kHour = 3'600'000;
    return change.seconds < before && file.readings[reading].Milliseconds() -
                                              file.readings[change.firstReading].Milliseconds() <
                                          kHour;
}

// The row from begin to end, written with points and commas, in the form's
// separators.
void InForm(char* begin, char* end, const CsvForm& form) {
    // Both replacements share one pass, so a point turned into a comma is not then taken for a
    // separator: "1,12.5" becomes "1;12,5".
    for (char* c = begin; c != end; ++c) {
        *c = *c == '.' ? form.decimal : *c == ',' ? form.separator : *c;
    }
}

} // namespace

CsvForm SpreadsheetForm(char decimal) {
    return {decimal, decimal == ',' ? ';' : ',', true};
}

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const std::size_t> recordings,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate,
              const CsvForm& form) {
    std::vector<ReadingRun> runs;
    for (const std::size_t index : recordings) {
        runs.push_back({index, 0, file.recordings.at(index).readingCount});
    }
    return WriteCsv(out, file, std::span<const ReadingRun>(runs), progress, firstDate, form);
}

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const ReadingRun> runs,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate,
              const CsvForm& form) {
    std::size_t total = 0;
    for (const ReadingRun& run : runs) {
        const Recording& recording = file.recordings.at(run.recording);
        // Subtracting avoids the overflow that first + count could have. Of 100 readings, a run of
        // 20 from 90 on is refused, as 20 > 10.
        if (run.first > recording.readingCount || run.count > recording.readingCount - run.first) {
            return false;
        }
        total += run.count;
    }
    std::string buffer = "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms";
    buffer += firstDate ? ",timestamp,unix_ms\r\n" : "\r\n";
    if (form.spreadsheet) {
        InForm(buffer.data(), buffer.data() + buffer.size(), form);
    }
    std::optional<LocalTimestamp> timestamp;
    if (firstDate) {
        timestamp.emplace(*firstDate);
    }
    // The reading's offset from UTC: as its row gave it, or by the local time zone.
    const auto utcOffsetOf = [&](std::size_t reading) {
        const std::optional<std::int32_t> given = file.UtcOffsetOf(reading);
        return given
                   ? *given
                   : timestamp->ZoneOffset(file.WallClockOf(reading), InSecondPass(file, reading));
    };
    std::size_t done = 0;
    for (const ReadingRun& run : runs) {
        const std::size_t index = run.recording;
        const Recording& recording = file.recordings[index];
        const std::span<const Reading> readings = file.ReadingsOf(recording);
        // Real time elapsed: by the instants once they are known, which
        // bridge the hour the clock skips in spring.
        std::int64_t start = readings.empty() ? 0 : readings.front().Milliseconds();
        // Taken from the recording's first reading, not the run's, and on the same basis as
        // instant below, or their difference would mean nothing.
        if (timestamp && !readings.empty()) {
            start = timestamp->UnixMilliseconds(file.WallClockOf(recording.firstReading),
                                                utcOffsetOf(recording.firstReading));
        }
        for (std::size_t i = recording.firstReading + run.first;
             i < recording.firstReading + run.first + run.count; ++i) {
            const Reading& reading = file.readings[i];
            const std::int64_t wall = file.WallClockOf(i);
            char row[kLongestRow];
            char* p = Number(row, static_cast<std::int64_t>(index) + 1);
            *p++ = ',';
            p = WriteTimeOfDay(p, wall);
            *p++ = ',';
            const std::int32_t utcOffset = timestamp ? utcOffsetOf(i) : 0;
            const std::int64_t instant =
                timestamp ? timestamp->UnixMilliseconds(wall, utcOffset) : reading.Milliseconds();
            p = WriteMilli(p, instant - start);
            *p++ = ',';
            p = WriteMilli(p, reading.milliCelsius);
            *p++ = ',';
            p = WriteMilli(p, MilliCelsiusToMilliFahrenheit(reading.milliCelsius));
            *p++ = ',';
            p = WriteMilli(p, reading.milliOhms);
            if (timestamp) {
                *p++ = ',';
                char* const written = p;
                p = timestamp->Write(p, wall, utcOffset);
                if (form.spreadsheet) {
                    constexpr std::ptrdiff_t kDateLength = 10;
                    constexpr std::ptrdiff_t kOffsetLength = 6;
                    // Puts a space in place of the character after the date, then steps back over
                    // an offset such as "+02:00", which the next comma starts to overwrite.
                    written[kDateLength] = ' ';
                    p -= kOffsetLength;
                }
                *p++ = ',';
                p = Number(p, instant);
            }
            if (form.spreadsheet) {
                InForm(row, p, form);
            }
            *p++ = '\r';
            *p++ = '\n';
            buffer.append(row, p);
            if (buffer.size() >= kFlushBytes) {
                out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
            }
            // Called after each 65,536th row, so a short export makes no call. Stopping leaves the
            // blocks already written in the stream and drops the rows still in the buffer.
            if (++done % kRowsBetweenProgress == 0 && progress && !progress(done, total)) {
                return false;
            }
        }
    }
    // The rest below one block, or the header alone when there are no rows.
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return true;
}
