#include "framework/wnd.h"

BOOL CWnd::EnableWindow(BOOL enable) {
    // A control disabled while it has the focus keeps it, where it takes no key:
    // Tab, Enter and Escape would do nothing until the mouse is used. The focus
    // goes on first to the next control that takes it, as Qt hands it on, and
    // through the dialog manager, so that a push button it lands on becomes the
    // default one.
    if (!enable && ::GetFocus() == m_hWnd) {
        HWND dialog = ::GetParent(m_hWnd);
        HWND next = ::GetNextDlgTabItem(dialog, m_hWnd, FALSE);
        if (next != nullptr && next != m_hWnd) {
            ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        }
    }
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(CRect* rect) const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    *rect = CRect{client.left, client.top, client.right, client.bottom};
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

// A real message: it reaches the window's procedure, and so the message map, the
// way the system's own messages do.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}
