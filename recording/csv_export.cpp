#include "recording/csv_export.h"

#include "instrument/fahrenheit.h"
#include "recording/local_timestamp.h"
#include "recording/value_text.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRowsBetweenProgress = 1 << 16;
constexpr std::size_t kLongestRow = 192;
constexpr std::size_t kFlushBytes = 1 << 16;
constexpr std::size_t kLongestNumber = 24;

char* Number(char* p, std::int64_t value) {
    return std::to_chars(p, p + kLongestNumber, value).ptr;
}

} // namespace

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const std::size_t> recordings,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate) {
    std::vector<ReadingRun> runs;
    for (const std::size_t index : recordings) {
        runs.push_back({index, 0, file.recordings.at(index).readingCount});
    }
    return WriteCsv(out, file, std::span<const ReadingRun>(runs), progress, firstDate);
}

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const ReadingRun> runs,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate) {
    std::size_t total = 0;
    for (const ReadingRun& run : runs) {
        const Recording& recording = file.recordings.at(run.recording);
        if (run.first > recording.readingCount || run.count > recording.readingCount - run.first) {
            return false;
        }
        total += run.count;
    }
    std::string buffer = "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms";
    buffer += firstDate ? ",timestamp\r\n" : "\r\n";
    std::optional<LocalTimestamp> timestamp;
    if (firstDate) {
        timestamp.emplace(*firstDate);
    }
    std::size_t done = 0;
    for (const ReadingRun& run : runs) {
        const std::size_t index = run.recording;
        const std::span<const Reading> readings = file.ReadingsOf(file.recordings[index]);
        for (const Reading& reading : readings.subspan(run.first, run.count)) {
            char row[kLongestRow];
            char* p = Number(row, static_cast<std::int64_t>(index) + 1);
            *p++ = ',';
            p = WriteTimeOfDay(p, reading.seconds);
            *p++ = ',';
            p = Number(p, std::int64_t{reading.seconds} - readings.front().seconds);
            *p++ = ',';
            p = WriteMilli(p, reading.milliCelsius);
            *p++ = ',';
            p = WriteMilli(p, MilliCelsiusToMilliFahrenheit(reading.milliCelsius));
            *p++ = ',';
            p = WriteMilli(p, reading.milliOhms);
            if (timestamp) {
                *p++ = ',';
                p = timestamp->Write(
                    p, reading.seconds,
                    file.UtcOffsetOf(static_cast<std::size_t>(&reading - file.readings.data())));
            }
            *p++ = '\r';
            *p++ = '\n';
            buffer.append(row, p);
            if (buffer.size() >= kFlushBytes) {
                out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
            }
            if (++done % kRowsBetweenProgress == 0 && progress && !progress(done, total)) {
                return false;
            }
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return true;
}
