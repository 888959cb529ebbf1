#pragma once

#include "recording/recording_file.h"
#include "viewer/recording_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>
#include <windows.h>

// The recordings of the file in a list view, one row each, with the columns the
// viewer shows on every platform (see RecordingRowTexts). Several can be chosen
// at once; the parent hears of each change of the choice through LVN_ITEMCHANGED.
class RecordingList {
public:
    RecordingList(HWND parent, int id, HFONT font);

    HWND Handle() const { return m_window; }
    // Fills the rows anew and chooses the last recording.
    void Show(const RecordingFile& file);
    // Rows from firstChanged on are brought up to date; the choice stays.
    void Update(const RecordingFile& file, std::size_t firstChanged);
    // The temperatures in °F, or in °C again.
    void SetFahrenheit(const RecordingFile& file, bool fahrenheit);
    // With the date of the file's first day (days since 1970-01-01) each start
    // shows its date.
    void SetFirstDate(const RecordingFile& file, std::optional<std::int64_t> firstDate);

    std::vector<std::size_t> Chosen() const;
    std::size_t Rows() const;
    // Chooses this recording alone, or adds it to the choice.
    void Choose(std::size_t index, bool alone);

private:
    void SetTitles();

    HWND m_window;
    std::array<int, kRecordingColumns> m_widths{};
    bool m_fahrenheit = false;
    std::optional<std::int64_t> m_firstDate;
};
