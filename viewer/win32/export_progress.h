#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>

// The progress of an export, in a window that shows once the export has taken
// half a second and can cancel it; while it shows, the owner takes no input and
// the export lets the message loop run between rows.
class ExportProgress {
public:
    // target as the user knows it.
    ExportProgress(HWND owner, HFONT font, std::wstring target);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    // Of the rows of a CSV; false once cancelled.
    bool Wrote(std::size_t done, std::size_t total);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Show();

    HWND m_owner;
    HFONT m_font;
    std::wstring m_target;
    HWND m_window = nullptr;
    HWND m_bar = nullptr;
    ULONGLONG m_started;
    bool m_cancelled = false;
};
