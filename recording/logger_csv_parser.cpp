/*
 * Turns CSV bytes into recordings, readings, clock changes and problems, all gathered in m_file.
 * Feed cuts the bytes at line feeds and keeps an unfinished tail for the next call; Finish settles
 * what is left of that tail. Each line goes to ParseLine, which opens a recording for a header and
 * otherwise has the row checked by ParseLoggerCsvRow and placed on the timeline. The first row
 * accepted fixes the day and UTC offset that later rows are measured against, so lines have to
 * come in file order.
 */
#include "recording/logger_csv_parser.h"

#include "instrument/daily_csv_format.h"
#include "recording/excerpt.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kExcerptLength = 40;
constexpr std::int64_t kSecondsPerDay = 86400;

// Reads exactly `count` digits at `at`.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A value with three decimals, as the logger writes it: an optional minus,
// digits, a point and three digits. Nothing when it is not one; `tooLarge` when
// it is, but does not fit a 32-bit count of thousandths.
std::optional<std::int32_t> Thousandths(std::string_view text, bool& tooLarge) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    // Four characters from the point on are the point and three digits: 23.500 has size 6 and its
    // point at 2. A second point fails the digit check below.
    if (point == std::string_view::npos || point == 0 || text.size() - point != 4) {
        return std::nullopt;
    }
    // The digits on both sides of the point run into one count, so 23.500 gives 23500 with no
    // rounding.
    std::int64_t value = 0;
    bool beyond = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) {
            continue;
        }
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        // Past the limit only the digits are checked, so the count cannot overflow.
        if (!beyond) {
            value = value * 10 + (text[i] - '0');
            beyond = value > std::numeric_limits<std::int32_t>::max();
        }
    }
    if (beyond) {
        // The flag is only ever set here, so one flag serves both values of a row; the 0 returned
        // keeps "too large" apart from "not a value".
        tooLarge = true;
        return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

LoggerCsvRowParse ParseLoggerCsvRow(std::string_view text, LoggerCsvRow& row) {
    // 2026-12-16T07:40:01.002+01:00 is 29 characters, then a comma.
    constexpr std::size_t kTimeLength = 29;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int offsetHours = 0, offsetMinutes = 0;
    // The length is tested first: it is what keeps the reads at fixed places within the text.
    if (text.size() <= kTimeLength || text[kTimeLength] != ',' || !Digits(text, 0, 4, year) ||
        text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
        !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
        text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second) || text[19] != '.' || !Digits(text, 20, 3, millisecond) ||
        (text[23] != '+' && text[23] != '-') || !Digits(text, 24, 2, offsetHours) ||
        text[26] != ':' || !Digits(text, 27, 2, offsetMinutes)) {
        return LoggerCsvRowParse::Malformed;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // A leap second reads as 60.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60 || offsetHours > 23 ||
        offsetMinutes > 59) {
        return LoggerCsvRowParse::Malformed;
    }
    const std::string_view values = text.substr(kTimeLength + 1);
    const std::size_t comma = values.find(',');
    if (comma == std::string_view::npos) {
        return LoggerCsvRowParse::Malformed;
    }
    bool tooLarge = false;
    const auto celsius = Thousandths(values.substr(0, comma), tooLarge);
    // A further comma stays in this part and makes the row malformed.
    const auto ohms = Thousandths(values.substr(comma + 1), tooLarge);
    if (!celsius || !ohms) {
        return LoggerCsvRowParse::Malformed;
    }
    if (tooLarge) {
        return LoggerCsvRowParse::OutOfRange;
    }
    // Written only once the whole row has passed, so a refused row leaves the caller's unchanged.
    row.date = date;
    row.secondOfDay = hour * 3600 + minute * 60 + second;
    row.millisecond = millisecond;
    // The sign covers the minutes as well: -03:30 is -12600.
    row.utcOffsetSeconds = (text[23] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    row.milliCelsius = *celsius;
    row.milliOhms = *ohms;
    return LoggerCsvRowParse::Read;
}

void LoggerCsvParser::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            m_unfinishedLine.append(bytes);
            return;
        }
        if (m_unfinishedLine.empty()) {
            ParseLine(bytes.substr(0, end));
        } else {
            m_unfinishedLine.append(bytes.substr(0, end));
            // ParseLine gets only a view, so the joined line is held here while the member is
            // emptied for the next one.
            const std::string line = std::move(m_unfinishedLine);
            m_unfinishedLine.clear();
            ParseLine(line);
        }
        bytes.remove_prefix(end + 1);
    }
}

void LoggerCsvParser::Finish() {
    if (m_unfinishedLine.empty()) {
        return;
    }
    const std::string line = std::move(m_unfinishedLine);
    m_unfinishedLine.clear();
    // The logger writes each row whole; one without its line end was cut off.
    LoggerCsvRow row;
    // A row cut within its last value, such as 1091.23, has too few decimals and is caught here.
    // This parse only tests the row; ParseLine reads it again and counts the line itself, hence
    // the separate count for a torn one.
    if (ParseLoggerCsvRow(line, row) != LoggerCsvRowParse::Read && line != kDailyCsvHeader) {
        ++m_line;
        AddProblem(ProblemKind::TornLine, line);
        return;
    }
    ParseLine(line);
}

void LoggerCsvParser::ParseLine(std::string_view text) {
    ++m_line;
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    if (text == kDailyCsvHeader) {
        // A day's file ends where the next day's begins.
        if (!m_file.recordings.empty()) {
            m_file.recordings.back().endLine = m_line - 1;
        }
        // The index of the next reading to be stored, whether or not one follows.
        m_file.recordings.push_back({.headerLine = m_line, .firstReading = m_file.readings.size()});
        return;
    }
    LoggerCsvRow row;
    const LoggerCsvRowParse parsed = ParseLoggerCsvRow(text, row);
    if (parsed == LoggerCsvRowParse::Malformed) {
        AddProblem(ProblemKind::UnknownLine, text);
        return;
    }
    if (parsed == LoggerCsvRowParse::OutOfRange) {
        AddProblem(ProblemKind::ValueOutOfRange, text);
        return;
    }
    if (m_file.recordings.empty()) {
        AddProblem(ProblemKind::ReadingOutsideRecording, text);
        return;
    }
    const std::chrono::sys_days day{row.date};
    // Reached only by a row that is well formed, in range and under a header.
    if (!m_firstDay) {
        m_firstDay = day;
        m_firstDate = row.date;
        m_firstUtcOffset = row.utcOffsetSeconds;
    }
    // Placed by its own offset: in real time after the first row, whatever the
    // clock did between.
    const std::int32_t clockShift = row.utcOffsetSeconds - m_firstUtcOffset;
    // After a first row at +02:00, one at 02:30+01:00 on the same day has a shift of -3600 and
    // lands at 9000 + 3600 = 12600 seconds, an hour later than its clock reads.
    const std::int64_t seconds =
        (day - *m_firstDay).count() * kSecondsPerDay + row.secondOfDay - clockShift;
    // Before the first row's day, or beyond what a reading's time holds.
    if (seconds < 0 || seconds > Reading::kLastMillisecond / 1000 - 1) {
        // The second held back at the upper end leaves room for the milliseconds added below.
        // Nothing of a refused row is stored, not even its offset.
        AddProblem(ProblemKind::ValueOutOfRange, text);
        return;
    }
    // An entry is made only when the offset changes, and before the reading is stored, so that its
    // index is this row's. The first has no shift to record.
    if (m_file.utcOffsets.empty() || m_file.utcOffsets.back().seconds != row.utcOffsetSeconds) {
        m_file.utcOffsets.push_back({m_file.readings.size(), row.utcOffsetSeconds});
        if (m_file.utcOffsets.size() > 1) {
            m_file.clockShifts.push_back({m_file.readings.size(), clockShift});
        }
    }
    m_file.readings.push_back({seconds * 1000 + row.millisecond, row.milliCelsius, row.milliOhms});
    ++m_file.recordings.back().readingCount;
}

void LoggerCsvParser::AddProblem(ProblemKind kind, std::string_view text) {
    // Takes the current line number, so the line must be counted before this is called.
    m_file.problems.push_back(
        {.line = m_line, .kind = kind, .excerpt = Excerpt(text, kExcerptLength)});
}
