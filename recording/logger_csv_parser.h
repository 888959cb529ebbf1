#pragma once

// Reads the logger's daily CSV files (header row time,celsius,ohms, then rows
// such as 2026-12-16T07:40:01.002+01:00,23.500,1091.234) into the same
// recordings the viewer shows for U_data.txt: each header row starts a
// recording, so a folder of daily files fed one after another is one series, a
// recording a day. As the recording parser, it takes the bytes in pieces of any
// size, so a file being written can be followed. A recording has ended when the
// next one begins: the logger writes no end line.

#include "recording/recording_file.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class LoggerCsvParser {
public:
    void Feed(std::string_view bytes);
    // The file is complete: a last line without a line end is taken as it stands.
    void Finish();

    const RecordingFile& File() const { return m_file; }
    RecordingFile& File() { return m_file; }
    std::size_t LinesRead() const { return m_line; }

    // The local date of the first row; the timeline counts from its midnight,
    // as the first row's clock read it. Nothing before the first row.
    std::optional<std::chrono::year_month_day> FirstDate() const { return m_firstDate; }

private:
    void ParseLine(std::string_view text);
    void AddProblem(ProblemKind kind, std::string_view text);

    RecordingFile m_file;
    std::string m_unfinishedLine;
    std::size_t m_line = 0;
    std::optional<std::chrono::sys_days> m_firstDay;
    std::int32_t m_firstUtcOffset = 0;
    std::optional<std::chrono::year_month_day> m_firstDate;
};

// A logger CSV row in its parts: the local date, the second of that day, its
// offset from UTC, and the values in thousandths.
struct LoggerCsvRow {
    std::chrono::year_month_day date;
    std::int32_t secondOfDay = 0;
    std::int32_t millisecond = 0;
    // East of UTC.
    std::int32_t utcOffsetSeconds = 0;
    std::int32_t milliCelsius = 0;
    std::int32_t milliOhms = 0;
};

enum class LoggerCsvRowParse { Read, OutOfRange, Malformed };

LoggerCsvRowParse ParseLoggerCsvRow(std::string_view text, LoggerCsvRow& row);
