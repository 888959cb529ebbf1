#pragma once

#include "recording/export_rows.h"
#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>

// How the rows are written. RFC 4180: a point as decimal separator, commas
// between fields, RFC 3339 timestamps. For a spreadsheet in a locale: its
// decimal separator (in the times' fractions of a second too), its list
// separator, and timestamps as spreadsheets take them for dates and times,
// "2026-10-25 02:00:00.000" in the reading's local time, without its offset.
// Every field that holds the decimal separator is quoted, so that a spreadsheet
// that splits at commas, semicolons and tabs alike, as Calc's text import does
// unless told otherwise, keeps "22,425" one number.
struct CsvForm {
    char decimal = '.';
    char separator = ',';
    bool spreadsheet = false;
};

// The spreadsheet form for a locale whose decimal separator is given: a
// semicolon between fields where the decimal separator is a comma.
CsvForm SpreadsheetForm(char decimal);
// The same for the locale the environment names (LC_ALL, LC_NUMERIC, LANG).
CsvForm SpreadsheetFormOfLocale();

using CsvProgress = RowProgress;

// The readings of the given recordings (indices into file.recordings) as CSV by
// RFC 4180: a header row, CR LF line ends, a point as decimal separator. Recordings
// are numbered from 1, as the list of recordings shows them. With the date of the
// file's first day (days since 1970-01-01), each row ends in its RFC 3339
// timestamp with its own offset from UTC and its instant in milliseconds since
// 1970-01-01 UTC, for tools that read no offsets; elapsed_s is then counted
// between the instants. False when progress stopped it.
bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const std::size_t> recordings,
              const CsvProgress& progress = {},
              std::optional<std::int64_t> firstDate = std::nullopt, const CsvForm& form = {});

// The same for parts of recordings; elapsed_s still counts from each recording's
// start. False also for a run beyond its recording.
bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const ReadingRun> runs,
              const CsvProgress& progress = {},
              std::optional<std::int64_t> firstDate = std::nullopt, const CsvForm& form = {});
