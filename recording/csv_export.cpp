/*
 * Turns the rows of ExportRows into CSV text. Each row is first written with points and commas
 * into a line on the stack; for a spreadsheet, AppendInForm then rewrites it with the form's
 * separators and quotes. Finished lines gather in one buffer, which goes to the stream in blocks
 * of about 64 KiB. The overload for whole recordings makes runs of them and calls the other.
 */
#include "recording/csv_export.h"

#include "instrument/fahrenheit.h"
#include "recording/locale_decimal.h"
#include "recording/value_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The functions that write the fields are given no end to stop at, so a row with a new column must
// still fit in this.
constexpr std::size_t kLongestRow = 192;
constexpr std::size_t kFlushBytes = 1 << 16;
constexpr std::size_t kLongestNumber = 24;
constexpr std::ptrdiff_t kDateLength = 10;
// Relies on an offset written like +01:00, six characters, for UTC too.
constexpr std::ptrdiff_t kOffsetLength = 6;

char* Number(char* p, std::int64_t value) {
    // The longest 64-bit value has 20 characters with its sign, so to_chars cannot run out of room
    // and its error is not looked at.
    return std::to_chars(p, p + kLongestNumber, value).ptr;
}

// The row from begin to end, written with points and commas, appended to out in
// the form's separators, a field with a decimal separator in quotes.
void AppendInForm(std::string& out, const char* begin, const char* end, const CsvForm& form) {
    // With ',' for decimals and ';' between fields, 1,0.250 becomes 1;"0,250". The quotes go by
    // the point in the plain row, so they are set even where the form's decimal separator is a
    // point.
    while (begin != end) {
        const char* field = begin;
        while (begin != end && *begin != ',') {
            ++begin;
        }
        const bool decimal = std::find(field, begin, '.') != begin;
        if (decimal) {
            out += '"';
        }
        for (const char* c = field; c != begin; ++c) {
            out += *c == '.' ? form.decimal : *c;
        }
        if (decimal) {
            out += '"';
        }
        if (begin != end) {
            out += form.separator;
            ++begin;
        }
    }
}

} // namespace

CsvForm SpreadsheetForm(char decimal) {
    return {decimal, decimal == ',' ? ';' : ',', true};
}

CsvForm SpreadsheetFormOfLocale() {
    const char decimal = LocaleDecimalPoint();
    // A separator beyond ASCII is not one a CSV reader splits numbers at.
    return SpreadsheetForm(static_cast<unsigned char>(decimal) < 0x80 ? decimal : '.');
}

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const std::size_t> recordings,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate,
              const CsvForm& form) {
    const std::vector<ReadingRun> runs = WholeRecordings(file, recordings);
    return WriteCsv(out, file, std::span<const ReadingRun>(runs), progress, firstDate, form);
}

bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const ReadingRun> runs,
              const CsvProgress& progress, std::optional<std::int64_t> firstDate,
              const CsvForm& form) {
    ExportRows rows(file, firstDate);
    // Checked before the header is written, so that a run beyond its recording leaves the stream
    // untouched.
    if (!rows.Count(runs)) {
        return false;
    }
    std::string buffer;
    const auto append = [&](const char* begin, const char* end) {
        if (form.spreadsheet) {
            AppendInForm(buffer, begin, end, form);
        } else {
            buffer.append(begin, end);
        }
        buffer += "\r\n";
    };
    const std::string header =
        std::string("recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms") +
        (rows.Dated() ? ",timestamp,unix_ms" : "");
    append(header.data(), header.data() + header.size());
    const bool finished = rows.ForEach(runs, progress, [&](const ExportRow& row) {
        char line[kLongestRow];
        char* p = Number(line, static_cast<std::int64_t>(row.recording));
        *p++ = ',';
        p = WriteTimeOfDay(p, row.wallMilliseconds);
        *p++ = ',';
        p = WriteMilli(p, row.elapsedMilliseconds);
        *p++ = ',';
        p = WriteMilli(p, row.milliCelsius);
        *p++ = ',';
        p = WriteMilli(p, MilliCelsiusToMilliFahrenheit(row.milliCelsius));
        *p++ = ',';
        p = WriteMilli(p, row.milliOhms);
        if (rows.Dated()) {
            *p++ = ',';
            char* const written = p;
            p = rows.Timestamp().Write(p, row.wallMilliseconds, row.utcOffset);
            // 2026-10-25T02:00:00.000+01:00 becomes 2026-10-25 02:00:00.000: index 10 holds the T,
            // and the last six characters are cut off.
            if (form.spreadsheet) {
                written[kDateLength] = ' ';
                p -= kOffsetLength;
            }
            *p++ = ',';
            p = Number(p, row.unixMilliseconds);
        }
        append(line, p);
        if (buffer.size() >= kFlushBytes) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
        return true;
    });
    // Rows still in the buffer are dropped; blocks already written stay in the stream.
    if (!finished) {
        return false;
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return true;
}
