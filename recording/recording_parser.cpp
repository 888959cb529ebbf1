/*
 * Turns the bytes of a logger file, arriving in pieces of any size, into recordings with their
 * readings or totals, and a list of problems. Feed cuts the bytes into lines and holds back an
 * unfinished one; ParseLines tries the fast paths for readings and leaves other lines to
 * ParseLine, which sorts them into readings, headers, ends and problems. All of them share the
 * line count, the state of the open recording and the timeline that places times of day one after
 * another. For reading in parallel, StartInsideRecording comes before Feed, and Join then appends
 * the later piece's result to the earlier one's. KnowFirstDate places readings already kept anew.
 */
#include "recording/recording_parser.h"

#include "recording/excerpt.h"
#include "recording/local_timestamp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::size_t kExcerptLength = 60;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A first line in UTF-16: its byte-order mark, or ASCII with a zero byte
// before or after each character. An editor on another system may save so.
bool LooksLikeUtf16(std::string_view text) {
    // Exactly one of the first two bytes must be zero: "U\0" counts, two zero bytes do not.
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
           (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'));
}

// Strips LF, CR LF or CR CR LF: files from every version of the reader.
std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

// The variant starts out with its first alternative, KeptReadings, so that only totals need a
// change here.
RecordingParser::RecordingParser(Keeps keeps) {
    if (keeps == Keeps::Totals) {
        m_kept.emplace<KeptTotals>();
    }
}

void RecordingParser::WriteReadingsTo(std::span<Reading> room) {
    if (auto* kept = std::get_if<KeptReadings>(&m_kept)) {
        kept->WriteTo(room);
    }
}

void RecordingParser::KeepReadingsIn(Readings&& buffer) {
    if (auto* kept = std::get_if<KeptReadings>(&m_kept)) {
        kept->KeepIn(m_file, std::move(buffer));
    }
}

// Asked of what is kept, not of the file's readings, which stay empty when only totals are kept or
// while the readings are written to a shared buffer.
std::size_t RecordingParser::ReadingCount() const {
    return std::visit([&](const auto& kept) { return kept.Count(m_file); }, m_kept);
}

void RecordingParser::DropRecordings(const RecordingDone& done, bool open) {
    auto* totals = std::get_if<KeptTotals>(&m_kept);
    if (totals == nullptr || m_startedInside) {
        return;
    }
    // The last recording is held back while it can still grow: of three with the last one open,
    // two are handed over, or three when open is set.
    totals->Drop(m_file, m_file.recordings.size() - (m_inRecording && !open ? 1 : 0), done);
}

void RecordingParser::Feed(std::string_view bytes) {
    // The rest of a line already counted as too long: dropped up to and including its line feed,
    // or the whole piece when it has none.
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
        // What this piece adds to the line held, without the line feed: 4000 bytes held and 200
        // more make 4200, over the limit of 4096.
        const std::size_t length = lineEnd == std::string_view::npos ? bytes.size() : lineEnd;
        if (m_unfinishedLine.size() + length > kLongestLine) {
            // No more than an excerpt's length is added, so that the held line stays small however
            // large the piece is.
            m_unfinishedLine.append(bytes.substr(0, std::min(length, kExcerptLength)));
            SkipLongLine(m_unfinishedLine, lineEnd == std::string_view::npos);
            if (lineEnd == std::string_view::npos) {
                return;
            }
        } else if (lineEnd == std::string_view::npos) {
            m_unfinishedLine.append(bytes);
            return;
        } else {
            // The line is parsed as a view into the held string, which therefore must not be
            // cleared before ParseLine returns.
            m_unfinishedLine.append(bytes.substr(0, lineEnd + 1));
            ParseLine(WithoutLineEnd(m_unfinishedLine));
        }
        m_unfinishedLine.clear();
        bytes.remove_prefix(lineEnd + 1);
    }
    // Whole lines are parsed where they stand in the piece, without a copy; only what follows the
    // last line feed is held.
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

void RecordingParser::SkipLongLine(std::string_view start, bool restToCome) {
    // The line is counted here, once, even if its end is still to come; Feed drops the rest
    // without counting it again.
    ++m_line;
    m_atFileStart = false;
    // Must come before the clearing below: start may be a view into m_unfinishedLine.
    AddProblem(ProblemKind::LongLine, start);
    m_unfinishedLine.clear();
    m_skippingLongLine = restToCome;
}

void RecordingParser::Finish() {
    if (!m_unfinishedLine.empty()) {
        ParseLine(WithoutLineEnd(m_unfinishedLine));
        m_unfinishedLine.clear();
    }
}

// Inline: it runs for nearly every line.
inline bool RecordingParser::AddReading(const ReadingLine& reading) {
    // Asked before Next places the reading, since afterwards the timeline would no longer be
    // without one.
    const bool first = !m_timeline.Any();
    const std::optional<Timeline::Place> place =
        m_timeline.Next(reading.secondOfDay, m_firstOfRecording, Zone());
    if (!place) {
        return false;
    }
    if (first) {
        m_firstSecondOfDay = reading.secondOfDay;
        m_firstAfterHeader = m_anyHeader;
    }
    std::visit(
        [&](auto& kept) {
            // The new shift is passed on before the reading it begins with, as ReadRun and Join do
            // too.
            if (place->clockShifted) {
                kept.ClockShifted(m_file, m_timeline.ClockShift());
            }
            kept.Put(m_file, place->second, reading, m_timeline.ClockShift());
        },
        m_kept);
    // Reached only when the reading was placed: after a refused one, the next reading still counts
    // as the first of its recording.
    m_firstOfRecording = false;
    ++m_file.recordings.back().readingCount;
    return true;
}

template <class Kept>
const char* RecordingParser::ReadRun(Kept& kept, const char* p, const char* const end) {
    // Copies, so that they stay in registers while the readings are written.
    const ReadingShape shape = m_shape;
    // The copy is written back after the loop, so nothing in the loop may use m_timeline.
    Timeline timeline = m_timeline;
    LocalTimestamp* const zone = Zone();
    typename Kept::Run run = kept.StartRun(m_file, static_cast<std::size_t>(end - p));
    // Starts as zero bytes, which differ from any time's digits, so the first line's time is
    // worked out in full.
    ReadingShape::LastTime last;
    ReadingLine reading;
    const char* next = nullptr;
    while (!run.Full() && (next = shape.Scan(p, end, reading, last)) != nullptr) {
        const std::optional<Timeline::Place> place =
            timeline.Next(reading.secondOfDay, false, zone);
        // The refused line is left at p, not counted; ParseLines then takes it the slow way, which
        // reports it as out of range.
        if (!place) {
            break;
        }
        if (place->clockShifted) {
            run.ClockShifted(m_file, timeline.ClockShift());
        }
        run.Put(place->second, reading, timeline.ClockShift());
        p = next;
    }
    // Every line of the run gave one reading, so one count serves both the lines and the
    // recording.
    const std::size_t count = kept.EndRun(m_file, run);
    m_line += count;
    m_file.recordings.back().readingCount += count;
    m_timeline = timeline;
    return p;
}

void RecordingParser::ParseLines(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    ReadingLine reading;
    // Expects the bytes to end with a line feed, as Feed passes them; the search for a line's end
    // below relies on it.
    while (p < end) {
        // Nearly every line is a reading inside a recording, of the shape of the
        // one before.
        if (m_inRecording && m_timeline.Any() && !m_firstOfRecording) {
            p = std::visit([&](auto& kept) { return ReadRun(kept, p, end); }, m_kept);
        }
        // The run may have used up all the bytes, leaving no line to look for.
        if (p == end) {
            break;
        }
        if (m_inRecording) {
            // The shape needs 32 bytes from p, so the last lines of the bytes usually fall to
            // ScanReadingLine, as does a line whose value has gained a digit. The shape is then
            // taken anew for the lines after it.
            const char* next = m_shape.Scan(p, end, reading);
            if (next == nullptr) {
                next = ScanReadingLine(p, end, reading);
                if (next != nullptr) {
                    m_shape.Take(p, next);
                }
            }
            // The length here includes the line feed, hence the one more: a line of 4096 bytes
            // spans 4097 and passes, as it does in the check below. If AddReading refuses the
            // time, the line goes on to ParseLine, which counts it and records the problem.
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
    // The exact texts come first, since ends_with would also match them and report a whole line as
    // torn.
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

void RecordingParser::AddHeader() {
    m_anyHeader = true;
    if (m_inRecording) {
        AddProblem(ProblemKind::HeaderBeforeEnd, kHeaderText);
    }
    // The recording begins at the next reading's index, and its end line of 0 marks it as open.
    // One left open by a header before its end keeps that 0.
    m_file.recordings.push_back({m_line, ReadingCount(), 0, 0});
    std::visit([&](auto& kept) { kept.BeginRecording(m_file); }, m_kept);
    m_inRecording = true;
    m_firstOfRecording = true;
}

void RecordingParser::AddEnd() {
    if (!m_inRecording) {
        AddProblem(ProblemKind::EndOutsideRecording, kEndText);
        return;
    }
    // ParseLine counts the line before it gets here, so the number is at least 1 and cannot be
    // mistaken for no end line.
    m_file.recordings.back().endLine = m_line;
    m_inRecording = false;
}

void RecordingParser::AddProblem(ProblemKind kind, std::string_view text) {
    if (m_file.problems.size() == kMostProblemsKept) {
        ++m_file.problemsNotKept;
        return;
    }
    m_file.problems.push_back({m_line, kind, Excerpt(text, kExcerptLength)});
}

void RecordingParser::StartInsideRecording() {
    m_file.recordings.push_back({});
    std::visit([&](auto& kept) { kept.BeginRecording(m_file); }, m_kept);
    m_inRecording = true;
    m_startedInside = true;
    m_atFileStart = false;
}

bool RecordingParser::Join(RecordingParser&& next) {
    // Pieces are read without the date: the hour skipped in spring is bridged
    // once the readings are joined.
    if (!m_inRecording || !m_unfinishedLine.empty() || m_skippingLongLine ||
        !next.m_startedInside || m_kept.index() != next.m_kept.index() || m_zone || next.m_zone) {
        return false;
    }
    // Next's first reading is placed after this parser's last by the rules
    // its place calls for; its other readings follow it as next placed them.
    Timeline timeline = m_timeline;
    std::int64_t shift = 0;
    bool clockShifted = false;
    if (next.m_timeline.Any()) {
        // The reading begins a recording if a header came before it in next's bytes, or if this
        // parser's last header still waits for its first reading.
        const std::optional<Timeline::Place> place = timeline.Next(
            next.m_firstSecondOfDay, next.m_firstAfterHeader || m_firstOfRecording, nullptr);
        if (!place) {
            return false;
        }
        // How far next's readings move, in seconds: if its first, at 00:00:05, is placed here at
        // 86405, the shift is 86400. Append takes it in milliseconds.
        shift = place->second - next.m_firstSecondOfDay;
        clockShifted = place->clockShifted;
    }
    const std::int32_t clockShift = timeline.ClockShift();
    if (!timeline.Continue(next.m_timeline, shift)) {
        return false;
    }
    RecordingFile& joined = next.m_file;
    const std::size_t lines = m_line;
    // Taken before Append, which adds next's readings to the count.
    const std::size_t readingsBefore = ReadingCount();
    std::visit(
        [&](auto& kept) {
            if (clockShifted) {
                kept.ClockShifted(m_file, clockShift);
            }
            // Next counted its changes from its own first reading and shift: with 10000 readings
            // before, a change at 500 moves to 10500, and this parser's clock shift is added to
            // its seconds.
            for (const UtcOffsetFrom& change : joined.clockShifts) {
                m_file.clockShifts.push_back(
                    {change.firstReading + readingsBefore, change.seconds + clockShift});
            }
            kept.Append(m_file, std::get<std::decay_t<decltype(kept)>>(next.m_kept), joined,
                        shift * 1000, clockShift);
        },
        m_kept);
    const Recording& continued = joined.recordings.front();
    m_file.recordings.back().readingCount += continued.readingCount;
    if (continued.Ended()) {
        m_file.recordings.back().endLine = continued.endLine + lines;
    }
    // From the second on: the first continues this parser's open recording and was merged into it
    // above.
    for (std::size_t i = 1; i < joined.recordings.size(); ++i) {
        Recording recording = joined.recordings[i];
        recording.headerLine += lines;
        recording.firstReading += readingsBefore;
        // An open recording keeps its 0; adding the lines would make it look ended.
        recording.endLine += recording.Ended() ? lines : 0;
        m_file.recordings.push_back(recording);
    }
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
    m_unfinishedLine = std::move(next.m_unfinishedLine);
    m_skippingLongLine = next.m_skippingLongLine;
    m_inRecording = next.m_inRecording;
    // If next saw neither header nor reading, this parser's own flag stands: its header may still
    // wait for a first reading.
    if (next.m_anyHeader || next.m_timeline.Any()) {
        m_firstOfRecording = next.m_firstOfRecording;
    }
    m_timeline = timeline;
    m_anyHeader = m_anyHeader || next.m_anyHeader;
    return true;
}

void RecordingParser::KnowFirstDate(std::optional<std::int64_t> firstDate) {
    if (firstDate == m_firstDate) {
        return;
    }
    m_firstDate = firstDate;
    m_zone.reset();
    if (firstDate) {
        m_zone.emplace(*firstDate);
    }
    PlaceAnew();
}

void RecordingParser::PlaceAnew() {
    auto* kept = std::get_if<KeptReadings>(&m_kept);
    if (kept == nullptr) {
        return;
    }
    const std::span<Reading> readings = kept->Kept(m_file);
    // Each reading's time of day, from its wall clock as placed before.
    const std::vector<UtcOffsetFrom> shifts = std::move(m_file.clockShifts);
    m_file.clockShifts.clear();
    auto nextShift = shifts.begin();
    std::int32_t shiftBefore = 0;
    Timeline timeline;
    LocalTimestamp* const zone = Zone();
    for (const Recording& recording : m_file.recordings) {
        const std::size_t end = recording.firstReading + recording.readingCount;
        for (std::size_t i = recording.firstReading; i < end; ++i) {
            for (; nextShift != shifts.end() && nextShift->firstReading <= i; ++nextShift) {
                shiftBefore = nextShift->seconds;
            }
            Reading& reading = readings[i];
            // The wall clock is the old place plus the old shift: 97200 s with a shift of -3600
            // gives 93600, which is 7200 s into its day, 02:00:00. It must be read before the
            // reading is overwritten below.
            const std::int64_t wall = reading.Milliseconds() / 1000 + shiftBefore;
            const auto secondOfDay = static_cast<std::int32_t>(wall % kSecondsPerDay);
            const std::optional<Timeline::Place> place =
                timeline.Next(secondOfDay, i == recording.firstReading, zone);
            // Beyond what a reading holds only by an hour no longer skipped:
            // left where it was.
            if (!place) {
                continue;
            }
            if (place->clockShifted) {
                m_file.clockShifts.push_back({i, timeline.ClockShift()});
            }
            reading = Reading(place->second * 1000, reading.milliCelsius, reading.milliOhms);
        }
    }
    // Readings still to come go on from the last one as placed anew.
    m_timeline = timeline;
}
