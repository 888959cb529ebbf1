#pragma once

#include "recording/reading.h"

#include <cstddef>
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
};

std::string_view Describe(ProblemKind kind);

// A line that gave no reading, or that broke the order of the blocks.
struct Problem {
    std::size_t line = 0;
    ProblemKind kind = ProblemKind::UnknownLine;
    // The start of the line, enough to recognise it.
    std::string excerpt;
};

struct RecordingFile {
    Readings readings;
    std::vector<Recording> recordings;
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
    // Memory held for the file's contents, for the cost per reading.
    std::size_t BytesHeld() const;
};
