#include "framework/wnd.h"

#include "framework/message_box.h"
#include "framework/paint_dc.h"
#include "framework/win_app.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace {
constexpr UINT kSysCommandMask = 0xFFF0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    const BOOL wasDisabled = !m_widget->isEnabled();
    // The system leaves the focus on a control it disables, where it shows
    // nothing; Qt would hand it to the next control, often an edit field whose
    // caret then blinks.
    if (!enable && m_widget->window()->focusWidget() == m_widget) {
        m_widget->clearFocus();
    }
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsIconic() const {
    return m_widget->isMinimized();
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = CRect{0, 0, m_widget->width(), m_widget->height()};
}

void CWnd::UpdateWindow() {
    QCoreApplication::sendPostedEvents(m_widget->window(), QEvent::UpdateRequest);
}

int CWnd::MessageBox(const CString& text) {
    return ShowMessageBox(m_widget, text, AfxGetApp()->GetAppTitle(), MB_OK);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const MessageMapEntry* entry = GetMessageMap()->Find(message, wParam)) {
        return entry->invoke(*this, wParam, lParam);
    }
    // Commands that no window handles go on to the application.
    if (message == WM_COMMAND && AfxGetApp() != nullptr &&
        AfxGetApp()->OnCmdMsg(static_cast<UINT>(wParam))) {
        return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & kSysCommandMask) {
        case SC_MINIMIZE:
            m_widget->showMinimized();
            break;
        case SC_RESTORE:
            m_widget->showNormal();
            break;
        default:
            break;
        }
        return 0;
    case WM_ICONERASEBKGND:
        reinterpret_cast<HDC>(wParam)->fillRect(m_widget->rect(), m_widget->palette().window());
        return 1;
    default:
        return 0;
    }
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
