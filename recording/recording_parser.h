#pragma once

#include "recording/line_format.h"
#include "recording/local_timestamp.h"
#include "recording/reading_shape.h"
#include "recording/recording_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // The fewest bytes a reading line takes (the time, both values as wide as
    // they are padded to, the two spaces between them and LF): n bytes hold no
    // more than n / kShortestReadingLine readings.
    static constexpr std::size_t kShortestReadingLine = kTimeOfDayLength + 2 * kValueWidth + 3;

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
    // For reading a file in pieces side by side without copying a year of
    // readings: this parser's readings are written to room, its part of a
    // buffer the parsers of all pieces share, the pieces' parts in the order of
    // the pieces. Should they not fit, they move to this parser's file. Join
    // moves those of the next piece to follow these in the buffer.
    void WriteReadingsTo(std::span<Reading> room);
    // Of the parser of the first piece, once the others are joined: buffer,
    // whose start was its room, becomes the file's readings (unless they had
    // to move there already).
    void KeepReadingsIn(Readings&& buffer);

    // The date of the first day (days since 1970-01-01) once known, or none:
    // then an hour the clock skipped in spring is no gap, and the readings
    // after it go on an hour earlier on the timeline, the clock's shift an hour
    // more. A date known before, or given anew, is undone first. A parser that
    // keeps totals only, which has no readings to move, is told before it is
    // fed, and bridges as the readings come.
    void KnowFirstDate(std::optional<std::int64_t> firstDate);
    // Bridges the skipped hours among the readings read since the last time.
    void BridgeSkippedHours();

private:
    // A clock put forward between a reading and the one before it, by step seconds.
    struct Bridge {
        std::size_t reading;
        std::int32_t step;
    };
    void ShiftFrom(const Bridge& bridge, std::int32_t sign);

    void ParseLines(std::string_view bytes);
    // Adds the reading lines from p on that have the shape of the last one, as
    // long as they do and AddReading would take them, inside a recording with
    // readings; where they stop.
    template <bool kTotalsOnly> const char* ReadRun(const char* p, const char* end);
    void ParseLine(std::string_view text);
    // Counts a line longer than kLongestLine that starts with start as a problem;
    // with restToCome, the bytes up to the next line end are dropped as they come.
    void SkipLongLine(std::string_view start, bool restToCome);
    // False when the reading's time lies beyond what the timeline can hold.
    bool AddReading(const ReadingLine& reading);
    // The clock was set back an hour before the reading that follows those
    // there are: the timeline goes on an hour further than the clock reads.
    void ClockSetBack();
    std::size_t ReadingCount() const;
    void PutReading(const Reading& reading);
    // Where the readings of bytes can be written: what is left of the room,
    // or the file's readings made longer (uninitialised) by as many as the
    // bytes can hold. Wrote tells how many were.
    std::span<Reading> FreeRoom(std::size_t bytes);
    void Wrote(std::size_t count, std::span<Reading> room);
    // The readings written to the room move to the file, and go on there.
    void LeaveRoom();
    void AddHeader();
    void AddEnd();
    void AddProblem(ProblemKind kind, std::string_view text);

    RecordingFile m_file;
    // Where the readings go instead of the file, and how many are there.
    std::span<Reading> m_room;
    std::size_t m_roomUsed = 0;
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
    // Of the last reading's day, where it starts on the timeline in seconds:
    // its days, and an hour for each time the clock was set back.
    std::int64_t m_dayStart = 0;
    // What the clock reads less the timeline, in seconds.
    std::int32_t m_clockShift = 0;
    // Of a parser started inside a recording: its first recording is the one
    // it started in, and what its first reading needs to be placed in time.
    bool m_startedInside = false;
    bool m_anyHeader = false;
    std::int32_t m_firstSecondOfDay = 0;
    bool m_firstAfterHeader = false;
    std::optional<std::int64_t> m_firstDate;
    // Of the first date, once known.
    std::optional<LocalTimestamp> m_zone;
    std::vector<Bridge> m_bridges;
    // Readings before this one were looked at for a skipped hour.
    std::size_t m_bridgedUpTo = 0;
};
