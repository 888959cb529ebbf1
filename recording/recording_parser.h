#pragma once

#include "recording/line_format.h"
#include "recording/reading_shape.h"
#include "recording/recording_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Reads U_data.txt as it arrives, in pieces of any size: every complete line
// becomes part of a recording or a problem, and the bytes of a line not yet ended
// wait for the rest, so a file being written can be followed.
class RecordingParser {
public:
    // Far longer than any line the reader writes: a longer one is a problem, and
    // is skipped without being held, whatever its length.
    static constexpr std::size_t kLongestLine = 4096;
    // Problems beyond these are only counted, so that a file of nothing but
    // garbage cannot fill the memory.
    static constexpr std::size_t kMostProblemsKept = 100'000;

    // A recording handed over by DropRecordings, numbered from 1 in the file.
    using RecordingDone =
        std::function<void(std::size_t number, const Recording&, const RecordingTotals&)>;

    // Keeps each recording's totals instead of its readings, so that a summary
    // of a stream of any length holds no more than a few recordings at a time
    // (see DropRecordings). Before anything is fed.
    void KeepTotalsOnly();

    void Feed(std::string_view bytes);
    // The file is complete: a last line without a line end is taken as it stands.
    void Finish();

    const RecordingFile& File() const { return m_file; }
    RecordingFile& File() { return m_file; }
    std::size_t LinesRead() const { return m_line; }
    // Memory held for the file and for the line not yet ended.
    std::size_t BytesHeld() const { return m_file.BytesHeld() + m_unfinishedLine.capacity(); }
    // Of a parser that keeps totals only: hands each recording that can no
    // longer change (with open, also the one still open, as when the file is
    // complete) to done, in order, and forgets it. A parser started inside a
    // recording keeps its recordings for Join.
    void DropRecordings(const RecordingDone& done, bool open);
    // For a file of this many bytes, so that a year of readings is not copied
    // as its vector grows.
    void ReserveFor(std::uint64_t fileBytes);

    // For reading a file in pieces side by side: this parser reads bytes that
    // follow, from a line end on, those that another parser reads. It takes them
    // as inside a recording; Join tells whether that held.
    void StartInsideRecording();
    // Takes on what next, started inside a recording, read of the bytes after
    // this parser's, which end at a line end; as if this parser had read them
    // too. False, and nothing changed, when next's start did not hold (this
    // parser ended outside a recording) or its times would not fit: then the
    // bytes are to be read by this parser itself.
    bool Join(RecordingParser&& next);

private:
    void ParseLines(std::string_view bytes);
    void ParseLine(std::string_view text);
    // Counts a line longer than kLongestLine that starts with start as a problem;
    // with restToCome, the bytes up to the next line end are dropped as they come.
    void SkipLongLine(std::string_view start, bool restToCome);
    // False when the reading's time lies beyond what a Reading can hold.
    bool AddReading(const ReadingLine& reading);
    void AddHeader();
    void AddEnd();
    void AddProblem(ProblemKind kind, std::string_view text);

    RecordingFile m_file;
    bool m_totalsOnly = false;
    std::size_t m_recordingsDropped = 0;
    // Of the last reading line read in one go, for reading the next.
    ReadingShape m_shape;
    std::string m_unfinishedLine;
    bool m_skippingLongLine = false;
    bool m_atFileStart = true;
    std::size_t m_line = 0;
    bool m_inRecording = false;
    bool m_firstOfRecording = false;
    bool m_anyReading = false;
    std::int32_t m_lastSecondOfDay = 0;
    std::int64_t m_day = 0;
    // Of a parser started inside a recording: its first recording is the one
    // it started in, and what its first reading needs to be placed in time.
    bool m_startedInside = false;
    bool m_anyHeader = false;
    std::int32_t m_firstSecondOfDay = 0;
    bool m_firstAfterHeader = false;
};
