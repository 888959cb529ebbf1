#pragma once

#include "recording/kept_readings.h"
#include "recording/line_format.h"
#include "recording/local_timestamp.h"
#include "recording/reading_shape.h"
#include "recording/recording_file.h"
#include "recording/timeline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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
    // n bytes hold no more than n / kShortestReadingLine readings.
    static constexpr std::size_t kShortestReadingLine = ::kShortestReadingLine;

    // A recording handed over by DropRecordings, numbered from 1 in the file.
    using RecordingDone =
        std::function<void(std::size_t number, const Recording&, const RecordingTotals&)>;

    // What the parser keeps of the readings: the readings themselves, or each
    // recording's totals instead, so that a summary of a stream of any length
    // holds no more than a few recordings at a time (see DropRecordings).
    enum class Keeps { Readings, Totals };

    explicit RecordingParser(Keeps keeps = Keeps::Readings);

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
    // Of a parser that keeps readings, for reading a file in pieces side by
    // side without copying a year of readings: its readings are written to
    // room, its part of a buffer the parsers of all pieces share, the pieces'
    // parts in the order of the pieces. Should they not fit, they move to this
    // parser's file. Join moves those of the next piece, from its room or its
    // file, to follow these.
    void WriteReadingsTo(std::span<Reading> room);
    // Of the parser of the first piece, once the others are joined: buffer,
    // whose start was its room, becomes the file's readings (unless they had
    // to move there already).
    void KeepReadingsIn(Readings&& buffer);

    // The date of the first day (days since 1970-01-01) once known, or none:
    // then an hour the clock skipped in spring is no gap, and the readings
    // after it go on an hour earlier on the timeline, the clock's shift an hour
    // more. The readings read before are placed anew, by the date given last. A
    // parser that keeps totals only, which has no readings to place anew, is
    // told before it is fed.
    void KnowFirstDate(std::optional<std::int64_t> firstDate);

private:
    void ParseLines(std::string_view bytes);
    // Adds the reading lines from p on that have the shape of the last one, as
    // long as they do and the timeline takes them, inside a recording with
    // readings; where they stop.
    template <class Kept> const char* ReadRun(Kept& kept, const char* p, const char* end);
    void ParseLine(std::string_view text);
    // Counts a line longer than kLongestLine that starts with start as a problem;
    // with restToCome, the bytes up to the next line end are dropped as they come.
    void SkipLongLine(std::string_view start, bool restToCome);
    // False when the reading's time lies beyond what the timeline can hold.
    bool AddReading(const ReadingLine& reading);
    // Places the readings kept anew on a timeline that knows the zone.
    void PlaceAnew();
    std::size_t ReadingCount() const;
    void AddHeader();
    void AddEnd();
    void AddProblem(ProblemKind kind, std::string_view text);
    LocalTimestamp* Zone() { return m_zone ? &*m_zone : nullptr; }

    RecordingFile m_file;
    std::variant<KeptReadings, KeptTotals> m_kept;
    Timeline m_timeline;
    // Of the last reading line read in one go, for reading the next.
    ReadingShape m_shape;
    std::string m_unfinishedLine;
    bool m_skippingLongLine = false;
    bool m_atFileStart = true;
    std::size_t m_line = 0;
    bool m_inRecording = false;
    bool m_firstOfRecording = false;
    // Of a parser started inside a recording: its first recording is the one
    // it started in, and what its first reading needs to be placed in time.
    bool m_startedInside = false;
    bool m_anyHeader = false;
    std::int32_t m_firstSecondOfDay = 0;
    bool m_firstAfterHeader = false;
    std::optional<std::int64_t> m_firstDate;
    // Of the first date, once known.
    std::optional<LocalTimestamp> m_zone;
};
