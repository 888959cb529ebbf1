#pragma once

#include "framework/cmd_target.h"

// A window: the dialog itself or one of its controls, over the platform's window
// that shows it. Messages sent to it go through its class's message map first.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Returns non-zero when the window was disabled before the call.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    // Paints what is waiting to be painted at once, not at the next idle moment.
    void UpdateWindow();

    // Owned by this window, captioned with the application's title.
    int MessageBox(const CString& text);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    void OnTimer(UINT_PTR id);

    HWND m_hWnd = nullptr;
};
