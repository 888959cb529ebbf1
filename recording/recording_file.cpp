/*
 * Answers questions about a file already read: where a line lies among the readings, which file of
 * a series holds it, and which offset or clock shift applies to a reading. The lookups are binary
 * searches, so recordings, problems, files and the offset lists have to stay in ascending order of
 * line or reading.
 */
#include "recording/recording_file.h"

#include <algorithm>

std::string_view Describe(ProblemKind kind) {
    switch (kind) {
    case ProblemKind::TextOutsideRecording:
        return "text outside a recording";
    case ProblemKind::ReadingOutsideRecording:
        return "reading outside a recording";
    case ProblemKind::HeaderBeforeEnd:
        return "recording started before the last one ended";
    case ProblemKind::EndOutsideRecording:
        return "end line outside a recording";
    case ProblemKind::TornLine:
        return "torn line";
    case ProblemKind::ValueOutOfRange:
        return "value out of range";
    case ProblemKind::UnknownLine:
        return "unknown line";
    case ProblemKind::LongLine:
        return "line too long";
    case ProblemKind::Utf16Text:
        return "UTF-16 text (save the file as UTF-8 or ASCII)";
    case ProblemKind::UnreadableEntry:
        return "not a readable daily file";
    }
    return "unknown line";
}

// Counts capacity rather than size, since a vector holds on to the room it has grown into.
std::size_t RecordingFile::BytesHeld() const {
    std::size_t bytes =
        readings.capacity() * sizeof(Reading) + recordings.capacity() * sizeof(Recording) +
        totals.capacity() * sizeof(RecordingTotals) + problems.capacity() * sizeof(Problem) +
        (utcOffsets.capacity() + clockShifts.capacity()) * sizeof(UtcOffsetFrom);
    for (const Problem& problem : problems) {
        bytes += problem.excerpt.capacity();
    }
    return bytes;
}

std::optional<std::pair<std::size_t, std::size_t>>
RecordingFile::PlaceOfLine(std::size_t line) const {
    if (recordings.empty()) {
        return std::nullopt;
    }
    const auto after = std::upper_bound(
        recordings.begin(), recordings.end(), line,
        [](std::size_t l, const Recording& recording) { return l < recording.headerLine; });
    const auto index =
        static_cast<std::size_t>(after == recordings.begin() ? 0 : after - recordings.begin() - 1);
    const Recording& recording = recordings[index];
    if (recording.readingCount == 0) {
        return std::nullopt;
    }
    // Every line of the block after its header is a reading or a problem.
    const auto lineOf = [](const Problem& problem, std::size_t l) { return problem.line < l; };
    const auto firstProblem =
        std::upper_bound(problems.begin(), problems.end(), recording.headerLine,
                         [](std::size_t l, const Problem& problem) { return l < problem.line; });
    const auto lastProblem = std::lower_bound(firstProblem, problems.end(), line, lineOf);
    const std::size_t linesBefore =
        line > recording.headerLine ? line - recording.headerLine - 1 : 0;
    const auto problemsBefore = static_cast<std::size_t>(lastProblem - firstProblem);
    // A torn end line outside a recording makes two problems of one line, so problems can
    // outnumber lines; the min keeps the unsigned subtraction from wrapping.
    const std::size_t readingsBefore = linesBefore - std::min(linesBefore, problemsBefore);
    return std::pair{index,
                     recording.firstReading + std::min(readingsBefore, recording.readingCount - 1)};
}

std::pair<std::string_view, std::size_t> RecordingFile::FileLineOf(std::size_t line) const {
    const auto after = std::upper_bound(
        files.begin(), files.end(), line,
        [](std::size_t l, const SeriesFile& file) { return l <= file.linesBefore; });
    if (after == files.begin()) {
        return {{}, line};
    }
    const SeriesFile& file = *(after - 1);
    return {file.name, line - file.linesBefore};
}

namespace {

// The last change at or before the reading holds; before the first change there is none.
std::optional<std::int32_t> OffsetOf(const std::vector<UtcOffsetFrom>& offsets,
                                     std::size_t reading) {
    const auto after = std::upper_bound(
        offsets.begin(), offsets.end(), reading,
        [](std::size_t r, const UtcOffsetFrom& offset) { return r < offset.firstReading; });
    if (after == offsets.begin()) {
        return std::nullopt;
    }
    return (after - 1)->seconds;
}

} // namespace

std::optional<std::int32_t> RecordingFile::UtcOffsetOf(std::size_t reading) const {
    return OffsetOf(utcOffsets, reading);
}

std::int32_t RecordingFile::ClockShiftOf(std::size_t reading) const {
    return OffsetOf(clockShifts, reading).value_or(0);
}
