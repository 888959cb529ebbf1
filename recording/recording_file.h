#pragma once

#include "recording/reading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One block of the file: a header line, its readings and, unless the block was
// cut off or is still being written, an end line.
struct Recording {
    std::size_t headerLine = 0;
    std::size_t firstReading = 0;
    std::size_t readingCount = 0;
    // 0 while the block has no end line.
    std::size_t endLine = 0;

    bool Ended() const { return endLine != 0; }
    bool operator==(const Recording&) const = default;
};

enum class ProblemKind {
    TextOutsideRecording,
    ReadingOutsideRecording,
    HeaderBeforeEnd,
    EndOutsideRecording,
    TornLine,
    ValueOutOfRange,
    UnknownLine,
    LongLine,
    Utf16Text,
    UnreadableEntry,
};

std::string_view Describe(ProblemKind kind);

// A line that gave no reading, or that broke the order of the blocks; or, on
// line 0 before all others, an entry of a folder of daily files that could not
// be read, the entry named in the excerpt.
struct Problem {
    std::size_t line = 0;
    ProblemKind kind = ProblemKind::UnknownLine;
    // The start of the line, enough to recognise it.
    std::string excerpt;

    bool operator==(const Problem&) const = default;
};

// Of a series read from several files one after another: a file, and how many
// lines of the series came before it.
struct SeriesFile {
    std::string name;
    std::size_t linesBefore = 0;
};

// Seconds to add to the timeline from this reading on, up to the next change:
// of rows that carry their offset from UTC, as the logger's do, that offset; of
// the clock, the step it made (an hour back in autumn) since the first reading.
struct UtcOffsetFrom {
    std::size_t firstReading = 0;
    std::int32_t seconds = 0;

    bool operator==(const UtcOffsetFrom&) const = default;
};

// What a summary needs of a recording's readings, without the readings.
struct RecordingTotals {
    // Of the first and the last reading, on the timeline; meaningless without
    // readings.
    std::int64_t firstMilliseconds = 0;
    std::int64_t lastMilliseconds = 0;
    // The clock's shift at the first reading (see RecordingFile::clockShifts).
    std::int32_t firstClockShift = 0;
    std::int32_t minMilliCelsius = 0;
    std::int32_t maxMilliCelsius = 0;
    std::int64_t sumMilliCelsius = 0;

    // The reading that follows the count before it.
    void Add(std::size_t countBefore, std::int64_t milliseconds, std::int32_t milliCelsius) {
        if (countBefore == 0) {
            firstMilliseconds = milliseconds;
            minMilliCelsius = milliCelsius;
            maxMilliCelsius = milliCelsius;
        }
        lastMilliseconds = milliseconds;
        minMilliCelsius = milliCelsius < minMilliCelsius ? milliCelsius : minMilliCelsius;
        maxMilliCelsius = milliCelsius > maxMilliCelsius ? milliCelsius : maxMilliCelsius;
        sumMilliCelsius += milliCelsius;
    }
};

struct RecordingFile {
    // Empty when only totals are kept.
    Readings readings;
    std::vector<Recording> recordings;
    // One for each of recordings when only totals are kept, none otherwise.
    std::vector<RecordingTotals> totals;
    std::vector<Problem> problems;
    // Problems found beyond those kept.
    std::size_t problemsNotKept = 0;

    std::span<const Reading> ReadingsOf(const Recording& recording) const {
        return std::span(readings).subspan(recording.firstReading, recording.readingCount);
    }
    // The recording whose block holds the line (or the first one, for a line
    // before any) and, as an index into readings, its reading at or next after
    // the line; nothing when that recording has no readings.
    std::optional<std::pair<std::size_t, std::size_t>> PlaceOfLine(std::size_t line) const;
    // Empty for a single file.
    std::vector<SeriesFile> files;
    // Empty when the rows carry no offset: then the local time zone's is assumed.
    std::vector<UtcOffsetFrom> utcOffsets;
    // What the wall clock read less the timeline: empty while the clock ran on
    // as at the first reading, the timeline going on in real time when it is
    // set back an hour in autumn or a row's offset changes.
    std::vector<UtcOffsetFrom> clockShifts;

    std::optional<std::int32_t> UtcOffsetOf(std::size_t reading) const;
    std::int32_t ClockShiftOf(std::size_t reading) const;
    // The wall clock in milliseconds on the file's timeline (days from its first
    // midnight) of a reading.
    std::int64_t WallClockOf(std::size_t reading) const {
        return readings[reading].Milliseconds() + std::int64_t{ClockShiftOf(reading)} * 1000;
    }
    // The name of the file that holds the line of the series and the line's number
    // in it; for a single file, no name and the line as it is.
    std::pair<std::string_view, std::size_t> FileLineOf(std::size_t line) const;
    // Memory held for the file's contents, for the cost per reading.
    std::size_t BytesHeld() const;
};
