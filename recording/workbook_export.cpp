/*
 * Writes runs of readings to an Excel workbook with libxlsxwriter, one row a reading.
 * WriteWorkbook checks the runs, opens a Workbook and lets ExportRows call Write with the rows in
 * turn; Write starts a sheet with its titles when there is none yet or the current one is full.
 * Close then saves the file. Times become spreadsheet day numbers and thousandths become decimals
 * on the way.
 */
#include "recording/workbook_export.h"

#include "instrument/fahrenheit.h"

#include <array>
#include <memory>
#include <xlsxwriter.h>

namespace {

constexpr std::int64_t kDayMilliseconds = 86'400'000;
// The spreadsheets' day 0 is 1899-12-30, 25569 days before 1970-01-01.
constexpr double kSpreadsheetDayOfUnixEpoch = 25569;

struct Column {
    const char* title;
    double width;
};

// The positions match the column numbers that Write uses, so a change of order has to be made in
// both.
constexpr std::array kColumns{
    Column{"recording", 10}, Column{"time_of_day", 13}, Column{"elapsed_s", 12},
    Column{"celsius", 10},   Column{"fahrenheit", 11},  Column{"ohms", 11},
    Column{"timestamp", 24}, Column{"unix_ms", 15},
};
// The last two columns need a date, so an undated export stops before them.
constexpr std::size_t kUndatedColumns = 6;

// The time of day of a wall clock, as the fraction of a day spreadsheets count.
double DayFraction(std::int64_t milliseconds) {
    // The remainder is taken twice because % keeps the sign: -1000 gives -1000, then 86,399,000,
    // which is 23:59:59.
    const std::int64_t ofDay =
        (milliseconds % kDayMilliseconds + kDayMilliseconds) % kDayMilliseconds;
    return static_cast<double>(ofDay) / kDayMilliseconds;
}

// A moment of local time, in milliseconds since 1970-01-01 on the local clock,
// as the day number and fraction that spreadsheets take for a date and time.
double SpreadsheetDateTime(std::int64_t localMilliseconds) {
    // Rounds down also before 1970, where plain division would round towards zero: -1 gives day
    // -1, and with the fraction of 23:59:59.999 the result is just under 25569.
    const std::int64_t day =
        localMilliseconds >= 0 ? localMilliseconds / kDayMilliseconds
                               : -((-localMilliseconds + kDayMilliseconds - 1) / kDayMilliseconds);
    return static_cast<double>(day) + kSpreadsheetDayOfUnixEpoch + DayFraction(localMilliseconds);
}

double Milli(std::int64_t milli) {
    return static_cast<double>(milli) / 1000;
}

// A workbook given up before its close, which would write it, is only freed.
struct WorkbookFreer {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// Holds the open workbook and the place of the next row. Unless Opened is true, neither Write nor
// Close may be called, since sheets are added through the handle.
class Workbook {
public:
    Workbook(const std::filesystem::path& path, bool dated) : m_dated(dated) {
        lxw_workbook_options options{};
        // Rows go to a temporary file as they are written, not into memory.
        options.constant_memory = LXW_TRUE;
        // Lets parts of the file grow past the 4 GB limit of plain zip.
        options.use_zip64 = LXW_TRUE;
        m_workbook.reset(workbook_new_opt(path.string().c_str(), &options));
        if (!m_workbook) {
            return;
        }
        m_title = Format(nullptr, true);
        m_thousandths = Format("0.000");
        m_whole = Format("0");
        m_time = Format("hh:mm:ss.000");
        m_dateTime = Format("yyyy-mm-dd hh:mm:ss.000");
    }

    bool Opened() const { return m_workbook != nullptr; }

    bool Write(const ExportRow& row) {
        // Row 0 holds the titles and counts towards kRowsOfASheet, so a sheet takes one reading
        // fewer than that.
        if (m_sheet == nullptr || m_row == kRowsOfASheet) {
            if (!StartSheet()) {
                return false;
            }
        }
        // With constant_memory a row is flushed once a later one is begun, so rows have to come in
        // ascending order.
        const auto cell = [&](lxw_col_t column, double value, lxw_format* format) {
            return worksheet_write_number(m_sheet, m_row, column, value, format) == LXW_NO_ERROR;
        };
        bool written =
            cell(0, static_cast<double>(row.recording), m_whole) &&
            cell(1, DayFraction(row.wallMilliseconds), m_time) &&
            cell(2, Milli(row.elapsedMilliseconds), m_thousandths) &&
            cell(3, Milli(row.milliCelsius), m_thousandths) &&
            cell(4, Milli(MilliCelsiusToMilliFahrenheit(row.milliCelsius)), m_thousandths) &&
            cell(5, Milli(row.milliOhms), m_thousandths);
        if (written && m_dated) {
            // utcOffset is in seconds: 3600 adds 3,600,000 ms and turns the UTC moment into local
            // time, while unix_ms is written without it.
            written =
                cell(6,
                     SpreadsheetDateTime(row.unixMilliseconds + std::int64_t{row.utcOffset} * 1000),
                     m_dateTime) &&
                cell(7, static_cast<double>(row.unixMilliseconds), m_whole);
        }
        ++m_row;
        return written;
    }

    // With no rows, the titles alone.
    lxw_error Close() {
        if (m_sheet == nullptr && !StartSheet()) {
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        }
        // workbook_close frees the workbook whether or not it succeeds, so the pointer gives it up
        // first; otherwise it would be freed twice.
        return workbook_close(m_workbook.release());
    }

private:
    // Returns null when the format cannot be made; a cell is then still written, but unformatted.
    lxw_format* Format(const char* numberFormat, bool bold = false) {
        lxw_format* format = workbook_add_format(m_workbook.get());
        if (format != nullptr && numberFormat != nullptr) {
            format_set_num_format(format, numberFormat);
        }
        if (format != nullptr && bold) {
            format_set_bold(format);
        }
        return format;
    }

    bool StartSheet() {
        ++m_sheets;
        const std::string name =
            m_sheets == 1 ? std::string("Readings") : "Readings " + std::to_string(m_sheets);
        m_sheet = workbook_add_worksheet(m_workbook.get(), name.c_str());
        if (m_sheet == nullptr) {
            return false;
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
        const std::size_t columns = m_dated ? kColumns.size() : kUndatedColumns;
        for (std::size_t i = 0; i < columns; ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            worksheet_set_column(m_sheet, column, column, kColumns[i].width, nullptr);
            if (worksheet_write_string(m_sheet, 0, column, kColumns[i].title, m_title) !=
                LXW_NO_ERROR) {
                return false;
            }
        }
        m_row = 1;
        return true;
    }

    bool m_dated;
    std::unique_ptr<lxw_workbook, WorkbookFreer> m_workbook;
    lxw_worksheet* m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_sheets = 0;
    lxw_format* m_title = nullptr;
    lxw_format* m_thousandths = nullptr;
    lxw_format* m_whole = nullptr;
    lxw_format* m_time = nullptr;
    lxw_format* m_dateTime = nullptr;
};

WorkbookResult Failed(std::string* reason, const std::string& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return WorkbookResult::Failed;
}

} // namespace

WorkbookResult WriteWorkbook(const std::filesystem::path& path, const RecordingFile& file,
                             std::span<const ReadingRun> runs, const RowProgress& progress,
                             std::optional<std::int64_t> firstDate, std::string* reason) {
    ExportRows rows(file, firstDate);
    if (!rows.Count(runs)) {
        return Failed(reason, "a part of a recording beyond its readings");
    }
    Workbook workbook(path, rows.Dated());
    if (!workbook.Opened()) {
        return Failed(reason, "the workbook could not be started");
    }
    // ForEach returns false for a failed row as well as for a cancelled export; this flag tells
    // them apart.
    bool rowFailed = false;
    const bool finished = rows.ForEach(runs, progress, [&](const ExportRow& row) {
        rowFailed = !workbook.Write(row);
        return !rowFailed;
    });
    // Returning without Close frees the workbook unsaved, so a cancelled export writes no
    // workbook.
    if (!finished && !rowFailed) {
        return WorkbookResult::Cancelled;
    }
    const lxw_error closed = workbook.Close();
    if (rowFailed) {
        return Failed(reason, "a row could not be written to the workbook");
    }
    if (closed != LXW_NO_ERROR) {
        return Failed(reason, lxw_strerror(closed));
    }
    return WorkbookResult::Written;
}
