/*
 * Keeps a list view in step with a recording file that is passed in on each call and not stored.
 * Update does the main work: it matches the number of rows, rewrites texts from the first changed
 * row on and sets the column widths. Loading a file, changing the unit and changing the first date
 * all go through it from row 0, since they touch every row. The choice lives in the control itself
 * and is read back from there.
 */
#include "viewer/win32/recording_list.h"

#include "platform/win32/wide_text.h"
#include "viewer/recording_texts.h"

#include <algorithm>
#include <array>
#include <commctrl.h>

namespace {

// Room beside a column's text, as the list leaves it.
constexpr int kPadding = 16;

} // namespace

// For a child window the menu argument carries the control's id, by which the parent knows its
// notifications. LVS_SHOWSELALWAYS keeps the chosen rows marked while another window has the
// focus.
RecordingList::RecordingList(HWND parent, int id, HFONT font)
    : m_window(CreateWindowExW(
          WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0, parent,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr)) {
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ListView_SetExtendedListViewStyle(m_window, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                    LVS_EX_DOUBLEBUFFER);
    const RecordingRow titles = RecordingColumnTitles(false);
    for (std::size_t column = 0; column < titles.size(); ++column) {
        LVCOLUMNW entry{};
        entry.mask = LVCF_FMT | LVCF_TEXT;
        entry.fmt = RecordingColumnIsFigure(column) ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // A writable copy, as pszText is not a pointer to const; the control copies the text
        // during the call.
        std::wstring text = Wide(titles[column]);
        entry.pszText = text.data();
        SendMessageW(m_window, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&entry));
    }
    // An empty file adds no rows, but gives the columns the widths of their titles.
    Update(RecordingFile{}, 0);
}

void RecordingList::SetTitles() {
    const RecordingRow titles = RecordingColumnTitles(m_fahrenheit);
    for (std::size_t column = 0; column < titles.size(); ++column) {
        LVCOLUMNW entry{};
        // Only the text is named in the mask, so the alignment set by the constructor stays.
        entry.mask = LVCF_TEXT;
        std::wstring text = Wide(titles[column]);
        entry.pszText = text.data();
        SendMessageW(m_window, LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&entry));
    }
}

void RecordingList::Show(const RecordingFile& file) {
    // Emptied first so that no row keeps its selection from the file shown before.
    ListView_DeleteAllItems(m_window);
    Update(file, 0);
    if (const std::size_t rows = Rows(); rows > 0) {
        Choose(rows - 1, true);
        // The newest recording is the one plotted, so it is the row in sight.
        ListView_EnsureVisible(m_window, static_cast<int>(rows - 1), FALSE);
    }
}

// Rows are added without text and filled only from firstChanged on, so firstChanged must not
// exceed the old number of rows: going from 5 rows to 7, a value of 6 would leave row 5 blank.
void RecordingList::Update(const RecordingFile& file, std::size_t firstChanged) {
    const std::size_t rows = Rows();
    for (std::size_t i = rows; i < file.recordings.size(); ++i) {
        LVITEMW item{};
        item.iItem = static_cast<int>(i);
        SendMessageW(m_window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (std::size_t i = file.recordings.size(); i < rows; ++i) {
        // The same index each time, because the rows behind move up: with 7 rows and 4 recordings,
        // row 4 is deleted three times.
        ListView_DeleteItem(m_window, static_cast<int>(file.recordings.size()));
    }
    // Each column as wide as the widest of its title and its texts, measured in
    // the list's font; the widths of rows not changed are kept.
    HDC dc = GetDC(m_window);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
    const auto widen = [&](const RecordingRow& texts) {
        for (std::size_t column = 0; column < kRecordingColumns; ++column) {
            const std::wstring wide = Wide(texts[column]);
            SIZE size{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
            // Widths only grow here: a text 80 pixels wide asks for 96, and a column already at
            // 110 stays so.
            m_widths[column] = std::max<int>(m_widths[column], size.cx + kPadding);
        }
    };
    // Only a full update can make columns narrower, as it measures every row again. A partial one
    // cannot tell whether an unchanged row still needs the width.
    if (firstChanged == 0) {
        m_widths = {};
        widen(RecordingColumnTitles(m_fahrenheit));
    }
    for (std::size_t i = firstChanged; i < file.recordings.size(); ++i) {
        const RecordingRow texts = RecordingRowTexts(file, i, m_fahrenheit, m_firstDate);
        for (std::size_t column = 0; column < texts.size(); ++column) {
            std::wstring text = Wide(texts[column]);
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            // The row goes in the message's first parameter; the structure names only the column.
            SendMessageW(m_window, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        }
        widen(texts);
    }
    SelectObject(dc, previous);
    ReleaseDC(m_window, dc);
    for (std::size_t column = 0; column < kRecordingColumns; ++column) {
        ListView_SetColumnWidth(m_window, static_cast<int>(column), m_widths[column]);
    }
}

void RecordingList::SetFahrenheit(const RecordingFile& file, bool fahrenheit) {
    // Set before the two calls below, which both read it for the titles, texts and widths.
    m_fahrenheit = fahrenheit;
    SetTitles();
    Update(file, 0);
}

void RecordingList::SetFirstDate(const RecordingFile& file, std::optional<std::int64_t> firstDate) {
    m_firstDate = firstDate;
    Update(file, 0);
}

std::size_t RecordingList::Rows() const {
    return static_cast<std::size_t>(ListView_GetItemCount(m_window));
}

std::vector<std::size_t> RecordingList::Chosen() const {
    std::vector<std::size_t> chosen;
    // Starting from -1 takes in the first row, and each search goes on after the row given, so the
    // indices come out ascending. A result of -1 ends the loop.
    for (int row = ListView_GetNextItem(m_window, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_window, row, LVNI_SELECTED)) {
        chosen.push_back(static_cast<std::size_t>(row));
    }
    return chosen;
}

void RecordingList::Choose(std::size_t index, bool alone) {
    if (alone) {
        // Index -1 means every row. The mask holds only the selected state, so the focus stays put
        // until the call below moves it.
        ListView_SetItemState(m_window, -1, 0, LVIS_SELECTED);
    }
    ListView_SetItemState(m_window, static_cast<int>(index), LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
}
