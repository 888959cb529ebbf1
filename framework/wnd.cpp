/*
 * Shows message boxes owned by the window, and gives messages their default handling by rebuilding
 * their parameters for DefWindowProc.
 */
#include "framework/wnd.h"

#include "framework/message_box.h"
#include "framework/win_app.h"

int CWnd::MessageBox(const CString& text) {
    return ShowMessageBox(m_hWnd, text, AfxGetApp()->GetAppTitle(), MB_OK);
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) {
    DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

void CWnd::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

void CWnd::OnTimer(UINT_PTR id) {
    DefWindowProc(WM_TIMER, id, 0);
}
