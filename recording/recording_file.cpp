#include "recording/recording_file.h"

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
    }
    return "unknown line";
}

std::size_t RecordingFile::BytesHeld() const {
    std::size_t bytes = readings.capacity() * sizeof(Reading) +
                        recordings.capacity() * sizeof(Recording) +
                        problems.capacity() * sizeof(Problem);
    for (const Problem& problem : problems) {
        bytes += problem.excerpt.capacity();
    }
    return bytes;
}
