/*
 * Turns bytes fed in pieces into blocks, readings (or just their totals) and problems in m_file.
 * Feed puts cut lines together and hands whole ones to ParseLines, which reads runs of like lines
 * in ReadRun and leaves the others to AddReading and ParseLine. Lines carry only the time of day,
 * so m_dayStart, m_lastSecondOfDay and m_clockShift carry the timeline from one reading to the
 * next. Readings go to a room lent by the caller while it lasts, otherwise to m_file.readings.
 * Parts parsed separately are put together by Join in the order of the file.
 */
#include "recording/recording_parser.h"

#include "recording/local_timestamp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::int32_t kHalfDay = kSecondsPerDay / 2;
constexpr std::int32_t kSecondsPerHour = 3600;
// Readings further apart than this are not taken for a clock set back an hour.
constexpr std::int32_t kLongestSpacingOverClockChange = 900;
// Whole seconds, rounded down, so that a time within it still fits Reading's 48 bits once
// multiplied by 1000.
constexpr std::int64_t kLastSecond = Reading::kLastMillisecond / 1000;
constexpr std::size_t kExcerptLength = 60;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A first line in UTF-16: its byte-order mark, or ASCII with a zero byte
// before or after each character. An editor on another system may save so.
bool LooksLikeUtf16(std::string_view text) {
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
           (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'));
}

// Only the time of day is written. Between blocks any step back from one reading
// to the next is a later day; inside a block a step back of more than half a day
// is midnight, and a smaller one a clock set back.
bool NextDay(std::int32_t step, bool newRecording) {
    // Midnight, from 23:59:59 to 00:00:00, is a step of -86399, below -43200; a clock put back ten
    // minutes gives -600 and stays in the same day.
    return newRecording ? step < 0 : step < -kHalfDay;
}

// Inside a block, a step back of about an hour: the clock set back in autumn,
// while the readings went on.
bool ClockSetBackAnHour(std::int32_t step) {
    // Steps from -3600 to -2700 count: readings ten seconds apart over the change, 02:59:50 then
    // 02:00:00, give -3590.
    return step >= -kSecondsPerHour && step <= kLongestSpacingOverClockChange - kSecondsPerHour;
}

// The seconds by which the clock was put forward between two readings of a
// recording, by their wall clocks and the real time between them, or none: only
// an offset from UTC raised from one reading to the next, with time enough
// between them for it, is an hour skipped. Of an hour passed twice in autumn,
// the first pass is taken: only the clock put forward raises the offset.
std::int32_t SkippedSeconds(LocalTimestamp& zone, std::int64_t wallBefore, std::int64_t wallAfter,
                            std::int64_t elapsedMilliseconds) {
    const std::int32_t step =
        zone.ZoneOffset(wallAfter, false) - zone.ZoneOffset(wallBefore, false);
    // An offset raised from 3600 to 7200 gives a step of 3600, taken only if at least 3600000 ms
    // lie between the readings, so that the later one can't end up before the earlier.
    return step > 0 && elapsedMilliseconds >= std::int64_t{step} * 1000 ? step : 0;
}

// Strips LF, CR LF or CR CR LF: files from every version of the reader.
std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

// The room stays the caller's and has to outlast its use here. Until KeepReadingsIn or LeaveRoom,
// the readings are there and not in m_file.readings.
void RecordingParser::WriteReadingsTo(std::span<Reading> room) {
    m_room = room;
    m_roomUsed = 0;
}

// Takes over the buffer the room lies in without copying the readings. A buffer that doesn't start
// where the room does is left alone, as it is once LeaveRoom has moved the readings out.
void RecordingParser::KeepReadingsIn(Readings&& buffer) {
    if (m_room.data() == nullptr || m_room.data() != buffer.data()) {
        return;
    }
    buffer.resize(m_roomUsed);
    m_file.readings = std::move(buffer);
    m_room = {};
}

std::size_t RecordingParser::ReadingCount() const {
    return m_room.data() != nullptr ? m_roomUsed : m_file.readings.size();
}

void RecordingParser::LeaveRoom() {
    m_file.readings.assign(m_room.begin(),
                           m_room.begin() + static_cast<std::ptrdiff_t>(m_roomUsed));
    m_room = {};
}

void RecordingParser::PutReading(const Reading& reading) {
    if (m_room.data() != nullptr) {
        if (m_roomUsed < m_room.size()) {
            m_room[m_roomUsed++] = reading;
            return;
        }
        LeaveRoom();
    }
    m_file.readings.push_back(reading);
}

// Grows the vector by one reading for each kShortestReadingLine bytes, and one more. Wrote has to
// follow before anything else is added, to cut off what wasn't filled. A shared room can't grow
// and may come back empty.
std::span<Reading> RecordingParser::FreeRoom(std::size_t bytes) {
    if (m_room.data() != nullptr) {
        return m_room.subspan(m_roomUsed);
    }
    Readings& readings = m_file.readings;
    const std::size_t size = readings.size();
    readings.resize(size + bytes / kShortestReadingLine + 1);
    return std::span(readings).subspan(size);
}

void RecordingParser::Wrote(std::size_t count, std::span<Reading> room) {
    if (m_room.data() != nullptr) {
        m_roomUsed += count;
    } else {
        // With 1000 readings held before, a room of 51 and 40 written, 1051 - 51 + 40 leaves 1040.
        m_file.readings.resize(m_file.readings.size() - room.size() + count);
    }
}

// Has to come before the first block: AddHeader and StartInsideRecording add an entry to totals
// only once this is set, and AddReading writes to the last one.
void RecordingParser::KeepTotalsOnly() {
    m_totalsOnly = true;
}

// Hands over the recordings, numbered on from earlier calls, and forgets them. The block still
// being read stays unless open is set; after that no reading may come before a new header, as
// AddReading writes to the last recording. A parser started inside a recording drops nothing,
// because Join needs its first entry.
void RecordingParser::DropRecordings(const RecordingDone& done, bool open) {
    if (!m_totalsOnly || m_startedInside) {
        return;
    }
    const std::size_t count = m_file.recordings.size() - (m_inRecording && !open ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) {
        done(++m_recordingsDropped, m_file.recordings[i], m_file.totals[i]);
    }
    const auto dropped = static_cast<std::ptrdiff_t>(count);
    m_file.recordings.erase(m_file.recordings.begin(), m_file.recordings.begin() + dropped);
    m_file.totals.erase(m_file.totals.begin(), m_file.totals.begin() + dropped);
}

// Works in three steps: skip the rest of a line already given up, complete the line kept from the
// call before, then parse the whole lines and keep what follows the last line end.
void RecordingParser::Feed(std::string_view bytes) {
    if (m_skippingLongLine) {
        const std::size_t lineEnd = bytes.find('\n');
        if (lineEnd == std::string_view::npos) {
            return;
        }
        m_skippingLongLine = false;
        bytes.remove_prefix(lineEnd + 1);
    }
    if (!m_unfinishedLine.empty()) {
        const std::size_t lineEnd = bytes.find('\n');
        const std::size_t length = lineEnd == std::string_view::npos ? bytes.size() : lineEnd;
        // Checked before appending, so that the kept line can't grow without bound on input that
        // has no line ends.
        if (m_unfinishedLine.size() + length > kLongestLine) {
            m_unfinishedLine.append(bytes.substr(0, std::min(length, kExcerptLength)));
            SkipLongLine(m_unfinishedLine, lineEnd == std::string_view::npos);
            if (lineEnd == std::string_view::npos) {
                return;
            }
        } else if (lineEnd == std::string_view::npos) {
            m_unfinishedLine.append(bytes);
            return;
        } else {
            m_unfinishedLine.append(bytes.substr(0, lineEnd + 1));
            ParseLine(WithoutLineEnd(m_unfinishedLine));
        }
        m_unfinishedLine.clear();
        bytes.remove_prefix(lineEnd + 1);
    }
    const std::size_t lastLineEnd = bytes.rfind('\n');
    if (lastLineEnd != std::string_view::npos) {
        ParseLines(bytes.substr(0, lastLineEnd + 1));
        bytes.remove_prefix(lastLineEnd + 1);
    }
    if (bytes.size() > kLongestLine) {
        SkipLongLine(bytes, true);
    } else {
        m_unfinishedLine.assign(bytes);
    }
}

// Counts the line when it is given up; Feed skips the rest without counting. start may be a view
// into m_unfinishedLine, which is therefore cleared only after AddProblem has copied the excerpt.
void RecordingParser::SkipLongLine(std::string_view start, bool restToCome) {
    ++m_line;
    m_atFileStart = false;
    AddProblem(ProblemKind::LongLine, start);
    m_unfinishedLine.clear();
    m_skippingLongLine = restToCome;
}

// Takes a last line that has no line end. A block still open then keeps an endLine of 0.
void RecordingParser::Finish() {
    if (!m_unfinishedLine.empty()) {
        ParseLine(WithoutLineEnd(m_unfinishedLine));
        m_unfinishedLine.clear();
    }
}

// Inline: it runs for nearly every line.
inline bool RecordingParser::AddReading(const ReadingLine& reading) {
    // Worked out on a copy: when the time is out of range, false is returned with nothing changed,
    // and ParseLine can report the line.
    std::int64_t dayStart = m_dayStart;
    const std::int32_t step = reading.secondOfDay - m_lastSecondOfDay;
    const bool setBack = m_anyReading && !m_firstOfRecording && ClockSetBackAnHour(step);
    if (m_anyReading && NextDay(step, m_firstOfRecording)) {
        dayStart += kSecondsPerDay;
    } else if (setBack) {
        // From 02:59:50 (10790) to 02:00:00 (7200) on the first day, the start moves from 0 to
        // 3600 and the reading lands on 10800, ten seconds on.
        dayStart += kSecondsPerHour;
    }
    std::int64_t seconds = dayStart + reading.secondOfDay;
    if (seconds > kLastSecond) {
        return false;
    }
    if (!m_anyReading) {
        m_firstSecondOfDay = reading.secondOfDay;
        m_firstAfterHeader = m_anyHeader;
    }
    // The reading before, on the timeline and on the wall clock.
    const std::int64_t before = m_dayStart + m_lastSecondOfDay;
    const std::int64_t wallBefore = before + m_clockShift;
    if (setBack) {
        // Has to run before the reading is stored, while ReadingCount is still that reading's
        // index.
        ClockSetBack();
    }
    // Totals, which keep no readings to bridge later, as BridgeSkippedHours
    // would bridge the readings.
    if (m_totalsOnly && m_zone && m_anyReading && !m_firstOfRecording) {
        const std::int32_t skipped = SkippedSeconds(
            *m_zone, wallBefore * 1000, (seconds + m_clockShift) * 1000, (seconds - before) * 1000);
        // What comes off the timeline goes onto the shift, so the wall clock stays as it was.
        seconds -= skipped;
        dayStart -= skipped;
        m_clockShift += skipped;
    }
    m_dayStart = dayStart;
    m_anyReading = true;
    m_lastSecondOfDay = reading.secondOfDay;
    Recording& recording = m_file.recordings.back();
    if (m_totalsOnly) {
        RecordingTotals& totals = m_file.totals.back();
        if (recording.readingCount == 0) {
            totals.firstClockShift = m_clockShift;
        }
        totals.Add(recording.readingCount, seconds * 1000, reading.milliCelsius);
    } else {
        PutReading({seconds * 1000, reading.milliCelsius, reading.milliOhms});
    }
    m_firstOfRecording = false;
    ++recording.readingCount;
    return true;
}

void RecordingParser::ClockSetBack() {
    m_clockShift -= kSecondsPerHour;
    m_file.clockShifts.push_back({ReadingCount(), m_clockShift});
}

// Reads lines of the known shape until something unusual comes up, and returns the first line it
// didn't take. It needs an open recording that already has a reading, since it judges steps by the
// rule for inside a block. The line it stops at has changed nothing, so ParseLines can read it
// again.
template <bool kTotalsOnly>
const char* RecordingParser::ReadRun(const char* p, const char* const end) {
    // Copies, so that they stay in registers while the readings are written.
    const ReadingShape shape = m_shape;
    std::int32_t lastSecondOfDay = m_lastSecondOfDay;
    std::int64_t dayStart = m_dayStart;
    Recording& recording = m_file.recordings.back();
    std::size_t count = recording.readingCount;
    RecordingTotals totals = kTotalsOnly ? m_file.totals.back() : RecordingTotals{};
    const std::span<Reading> room =
        kTotalsOnly ? std::span<Reading>() : FreeRoom(static_cast<std::size_t>(end - p));
    Reading* const roomStart = room.data();
    Reading* out = roomStart;
    Reading* const roomEnd = out + room.size();
    // Totals are bridged over a skipped hour as they come: AddReading looks at
    // each new hour of the clock, where the offset from UTC may change.
    const bool bridging = kTotalsOnly && m_zone.has_value();
    ReadingLine reading;
    const char* next = nullptr;
    // A full shared room ends the run; PutReading then moves the readings out of it. Scan also
    // gives null when fewer than kReach bytes are left, so the final line takes the slower path.
    while ((kTotalsOnly || out != roomEnd) && (next = shape.Scan(p, end, reading)) != nullptr) {
        std::int64_t start = dayStart;
        const std::int32_t step = reading.secondOfDay - lastSecondOfDay;
        if (bridging && (step < 0 || reading.secondOfDay / kSecondsPerHour !=
                                         lastSecondOfDay / kSecondsPerHour)) {
            break;
        }
        if (step < 0) {
            // A clock set back is rare: AddReading takes it.
            if (ClockSetBackAnHour(step)) {
                break;
            }
            if (NextDay(step, false)) {
                start += kSecondsPerDay;
            }
        }
        const std::int64_t seconds = start + reading.secondOfDay;
        if (seconds > kLastSecond) {
            break;
        }
        dayStart = start;
        lastSecondOfDay = reading.secondOfDay;
        if constexpr (kTotalsOnly) {
            totals.Add(count, seconds * 1000, reading.milliCelsius);
        } else {
            *out++ = {seconds * 1000, reading.milliCelsius, reading.milliOhms};
        }
        ++count;
        p = next;
    }
    if constexpr (!kTotalsOnly) {
        Wrote(static_cast<std::size_t>(out - roomStart), room);
    }
    // Each line of the run gave one reading, so the readings added are also the lines passed.
    m_line += count - recording.readingCount;
    recording.readingCount = count;
    m_lastSecondOfDay = lastSecondOfDay;
    m_dayStart = dayStart;
    if constexpr (kTotalsOnly) {
        m_file.totals.back() = totals;
    }
    return p;
}

// The bytes have to end in a line end, as Feed sees to, for the memchr below to find one. Lines
// are tried from the fastest way to the slowest: a run of one shape, a single reading, then
// ParseLine.
void RecordingParser::ParseLines(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    ReadingLine reading;
    while (p < end) {
        // Nearly every line is a reading inside a recording, of the shape of the
        // one before.
        if (m_inRecording && m_anyReading && !m_firstOfRecording) {
            p = m_totalsOnly ? ReadRun<true>(p, end) : ReadRun<false>(p, end);
        }
        if (p == end) {
            break;
        }
        if (m_inRecording) {
            const char* next = m_shape.Scan(p, end, reading);
            if (next == nullptr) {
                next = ScanReadingLine(p, end, reading);
                if (next != nullptr) {
                    m_shape.Take(p, next);
                }
            }
            // One more than the longest line, since next is past the line end. A reading that
            // AddReading refuses goes on to ParseLine, which reports it.
            if (next != nullptr && static_cast<std::size_t>(next - p) <= kLongestLine + 1 &&
                AddReading(reading)) {
                ++m_line;
                p = next;
                continue;
            }
        }
        const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (lineEnd - p > static_cast<std::ptrdiff_t>(kLongestLine)) {
            SkipLongLine(std::string_view(p, lineEnd), false);
        } else {
            ParseLine(WithoutLineEnd(std::string_view(p, lineEnd)));
        }
        p = lineEnd + 1;
    }
}

// Counts the line first, because problems, headers and ends record m_line. Whole header and end
// texts are compared before the endings, which they would match too and so be called torn.
void RecordingParser::ParseLine(std::string_view text) {
    ++m_line;
    // Editors that save as UTF-8 may put a byte-order mark before the first line.
    if (m_atFileStart && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    if (m_atFileStart && LooksLikeUtf16(text)) {
        m_atFileStart = false;
        AddProblem(ProblemKind::Utf16Text, text);
        return;
    }
    m_atFileStart = false;
    ReadingLine reading;
    switch (ParseReadingLine(text, reading)) {
    case ReadingParse::Read:
        if (!m_inRecording) {
            AddProblem(ProblemKind::ReadingOutsideRecording, text);
        } else if (!AddReading(reading)) {
            AddProblem(ProblemKind::ValueOutOfRange, text);
        }
        return;
    case ReadingParse::OutOfRange:
        AddProblem(ProblemKind::ValueOutOfRange, text);
        return;
    case ReadingParse::Malformed:
        break;
    }
    if (text == kHeaderText) {
        AddHeader();
    } else if (text == kEndText) {
        AddEnd();
    } else if (text.ends_with(kHeaderText)) {
        // A line cut short by a failed write, and the next block's header after it.
        AddProblem(ProblemKind::TornLine, text);
        AddHeader();
    } else if (text.ends_with(kEndText)) {
        AddProblem(ProblemKind::TornLine, text);
        AddEnd();
    } else if (BeginsLikeALine(text)) {
        AddProblem(ProblemKind::TornLine, text);
    } else {
        AddProblem(m_inRecording ? ProblemKind::UnknownLine : ProblemKind::TextOutsideRecording,
                   text);
    }
}

// A block left open gets a problem but no end line. The next reading is the first of its block, so
// NextDay takes any step back as a new day.
void RecordingParser::AddHeader() {
    m_anyHeader = true;
    if (m_inRecording) {
        AddProblem(ProblemKind::HeaderBeforeEnd, kHeaderText);
    }
    m_file.recordings.push_back({m_line, ReadingCount(), 0, 0});
    if (m_totalsOnly) {
        m_file.totals.emplace_back();
    }
    m_inRecording = true;
    m_firstOfRecording = true;
}

void RecordingParser::AddEnd() {
    if (!m_inRecording) {
        AddProblem(ProblemKind::EndOutsideRecording, kEndText);
        return;
    }
    m_file.recordings.back().endLine = m_line;
    m_inRecording = false;
}

// Beyond kMostProblemsKept only the count goes on, which bounds the memory a file full of bad
// lines takes.
void RecordingParser::AddProblem(ProblemKind kind, std::string_view text) {
    if (m_file.problems.size() == kMostProblemsKept) {
        ++m_file.problemsNotKept;
        return;
    }
    // Bytes that would upset a terminal or a list show as '?'.
    std::string excerpt(text.substr(0, kExcerptLength));
    for (char& c : excerpt) {
        // Compared as unsigned, so that bytes from 0x80 up, such as those of UTF-8 letters, are
        // kept; where char is signed they would be less than a space.
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') {
            c = '?';
        }
    }
    m_file.problems.push_back({m_line, kind, std::move(excerpt)});
}

// For a part that begins in the middle of a block: an entry without a header line stands for that
// block until Join adds its readings to the recording it continues.
void RecordingParser::StartInsideRecording() {
    m_file.recordings.push_back({});
    if (m_totalsOnly) {
        m_file.totals.emplace_back();
    }
    m_inRecording = true;
    m_startedInside = true;
    m_atFileStart = false;
}

// Appends a part parsed on its own that directly follows this one. next has counted days, lines,
// readings and clock shifts from its own start, so each is moved on by what this part has. Returns
// false, with both unchanged, unless this part ends on a line end inside a recording, next was
// started inside one, and both keep readings or both totals.
bool RecordingParser::Join(RecordingParser&& next) {
    if (!m_inRecording || !m_unfinishedLine.empty() || m_skippingLongLine ||
        !next.m_startedInside || m_totalsOnly != next.m_totalsOnly) {
        return false;
    }
    // Where next's first day starts, by the rule its first reading's place
    // calls for.
    std::int64_t dayStart = m_dayStart;
    bool setBack = false;
    if (m_anyReading && next.m_anyReading) {
        const std::int32_t step = next.m_firstSecondOfDay - m_lastSecondOfDay;
        // A header in next before its first reading, or one here with no reading after it, makes
        // that reading the first of a block.
        const bool newRecording = next.m_firstAfterHeader || m_firstOfRecording;
        if (NextDay(step, newRecording)) {
            dayStart += kSecondsPerDay;
        } else if (!newRecording && ClockSetBackAnHour(step)) {
            dayStart += kSecondsPerHour;
            setBack = true;
        }
    }
    RecordingFile& joined = next.m_file;
    const std::int64_t shift = dayStart * 1000;
    // Worked out before ClockSetBack changes m_clockShift, or the hour would come off twice;
    // readingsBefore is likewise taken before any reading is added.
    const std::int32_t clockShift = m_clockShift - (setBack ? kSecondsPerHour : 0);
    const std::size_t lines = m_line;
    const std::size_t readingsBefore = ReadingCount();
    if (setBack) {
        // Goes in before next's own changes, so that clockShifts stays in order of reading.
        ClockSetBack();
    }
    for (const UtcOffsetFrom& change : joined.clockShifts) {
        m_file.clockShifts.push_back(
            {change.firstReading + readingsBefore, change.seconds + clockShift});
    }
    const std::span<const Reading> more =
        next.m_room.data() != nullptr ? std::span<const Reading>(next.m_room.first(next.m_roomUsed))
                                      : std::span<const Reading>(joined.readings);
    const auto shiftedReading = [&](const Reading& reading) {
        return Reading{reading.Milliseconds() + shift, reading.milliCelsius, reading.milliOhms};
    };
    if (m_room.data() != nullptr && next.m_room.data() == m_room.data() + m_room.size()) {
        // Next's room follows this one in the same buffer: its readings move
        // down to follow these, and its room becomes part of this one. The
        // readings are moved in order, each to a place at or before its own.
        Reading* to = m_room.data() + m_roomUsed;
        for (const Reading& reading : more) {
            *to++ = shiftedReading(reading);
        }
        m_room = std::span(m_room.data(), m_room.size() + next.m_room.size());
        m_roomUsed += more.size();
    } else {
        if (m_room.data() != nullptr) {
            LeaveRoom();
        }
        m_file.readings.reserve(m_file.readings.size() + more.size());
        for (const Reading& reading : more) {
            m_file.readings.push_back(shiftedReading(reading));
        }
    }
    for (RecordingTotals& totals : joined.totals) {
        totals.firstMilliseconds += shift;
        totals.lastMilliseconds += shift;
        totals.firstClockShift += clockShift;
    }
    const Recording& continued = joined.recordings.front();
    // A continued block without readings has totals of zero, which could pull the minimum or
    // maximum to 0.
    if (m_totalsOnly && continued.readingCount > 0) {
        const RecordingTotals& more = joined.totals.front();
        RecordingTotals& totals = m_file.totals.back();
        if (m_file.recordings.back().readingCount == 0) {
            totals = more;
        } else {
            totals.lastMilliseconds = more.lastMilliseconds;
            totals.minMilliCelsius = std::min(totals.minMilliCelsius, more.minMilliCelsius);
            totals.maxMilliCelsius = std::max(totals.maxMilliCelsius, more.maxMilliCelsius);
            totals.sumMilliCelsius += more.sumMilliCelsius;
        }
    }
    m_file.recordings.back().readingCount += continued.readingCount;
    if (continued.Ended()) {
        m_file.recordings.back().endLine = continued.endLine + lines;
    }
    // The first entry was the continuation, so copying starts at the second. An endLine of 0 isn't
    // moved, as it means the block has no end.
    for (std::size_t i = 1; i < joined.recordings.size(); ++i) {
        Recording recording = joined.recordings[i];
        recording.headerLine += lines;
        recording.firstReading += readingsBefore;
        recording.endLine += recording.Ended() ? lines : 0;
        m_file.recordings.push_back(recording);
        if (m_totalsOnly) {
            m_file.totals.push_back(joined.totals[i]);
        }
    }
    // The limit holds for the joined list. Adding next's problems after these keeps them in order
    // of line, on which PlaceOfLine's search relies.
    for (Problem& problem : joined.problems) {
        if (m_file.problems.size() == kMostProblemsKept) {
            ++m_file.problemsNotKept;
            continue;
        }
        problem.line += lines;
        m_file.problems.push_back(std::move(problem));
    }
    m_file.problemsNotKept += joined.problemsNotKept;

    m_line += next.m_line;
    // next's cut line and state carry over, so that Feed or another Join can go on from where next
    // stopped.
    m_unfinishedLine = std::move(next.m_unfinishedLine);
    m_skippingLongLine = next.m_skippingLongLine;
    m_inRecording = next.m_inRecording;
    if (next.m_anyHeader || next.m_anyReading) {
        m_firstOfRecording = next.m_firstOfRecording;
    }
    if (next.m_anyReading) {
        m_lastSecondOfDay = next.m_lastSecondOfDay;
        m_anyReading = true;
    }
    // next counts from its own first midnight: if it starts at 86400 here and passed one midnight
    // itself, the sum is 172800.
    m_dayStart = dayStart + next.m_dayStart;
    m_clockShift = clockShift + next.m_clockShift;
    m_anyHeader = m_anyHeader || next.m_anyHeader;
    return true;
}

// Takes back the bridges made for the old date and looks for them anew with the new one; without a
// date none remain.
void RecordingParser::KnowFirstDate(std::optional<std::int64_t> firstDate) {
    if (firstDate == m_firstDate) {
        return;
    }
    // Last first, so that each finds the readings and shifts as its own ShiftFrom left them.
    for (auto bridge = m_bridges.rbegin(); bridge != m_bridges.rend(); ++bridge) {
        ShiftFrom(*bridge, -1);
    }
    m_bridges.clear();
    m_bridgedUpTo = 0;
    m_firstDate = firstDate;
    m_zone.reset();
    if (firstDate) {
        m_zone.emplace(*firstDate);
    }
    BridgeSkippedHours();
}

// Takes out of the timeline the hours the clock skipped inside a recording, comparing each reading
// with the one before; gaps between recordings are left alone. m_bridgedUpTo lets a later call go
// on with the readings added since.
void RecordingParser::BridgeSkippedHours() {
    // Readings still in a shared room are bridged once they are the file's own.
    if (!m_zone || m_totalsOnly || m_room.data() != nullptr) {
        return;
    }
    for (const Recording& recording : m_file.recordings) {
        const std::size_t end = recording.firstReading + recording.readingCount;
        for (std::size_t i = std::max(m_bridgedUpTo, recording.firstReading + 1); i < end; ++i) {
            const std::int32_t step = SkippedSeconds(
                *m_zone, m_file.WallClockOf(i - 1), m_file.WallClockOf(i),
                m_file.readings[i].Milliseconds() - m_file.readings[i - 1].Milliseconds());
            if (step > 0) {
                m_bridges.push_back({i, step});
                // Moves the later readings as well, so the pairs still to come are compared by
                // times already put right.
                ShiftFrom(m_bridges.back(), 1);
            }
        }
    }
    m_bridgedUpTo = m_file.readings.size();
}

// Moves a reading and those after it back by the step and raises their clock shift by as much, so
// that wall clocks stay the same; a sign of -1 undoes it. After 01:59:59 (7199), a reading at
// 03:00:00 (10800) moves by 3600 to 7200, one second later.
void RecordingParser::ShiftFrom(const Bridge& bridge, std::int32_t sign) {
    const std::int32_t step = sign * bridge.step;
    for (std::size_t i = bridge.reading; i < m_file.readings.size(); ++i) {
        Reading& reading = m_file.readings[i];
        reading = Reading(reading.Milliseconds() - std::int64_t{step} * 1000, reading.milliCelsius,
                          reading.milliOhms);
    }
    std::vector<UtcOffsetFrom>& shifts = m_file.clockShifts;
    auto at = std::lower_bound(shifts.begin(), shifts.end(), bridge.reading,
                               [](const UtcOffsetFrom& shift, std::size_t reading) {
                                   return shift.firstReading < reading;
                               });
    if (sign > 0) {
        // Starts with the shift in force so far; the loop below adds the step to it and to the
        // later changes.
        at = shifts.insert(at, {bridge.reading, m_file.ClockShiftOf(bridge.reading)});
    } else {
        at = shifts.erase(at);
    }
    for (; at != shifts.end(); ++at) {
        at->seconds += step;
    }
    // Readings still to come follow the moved ones, so the day start and the shift move with them.
    m_dayStart -= step;
    m_clockShift += step;
}
