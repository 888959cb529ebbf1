#include "framework/wnd.h"

#include "framework/paint_dc.h"
#include "framework/win_app.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace {
constexpr UINT kSysCommandMask = 0xFFF0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    const BOOL wasDisabled = !m_hWnd->isEnabled();
    // The system leaves the focus on a control it disables, where it shows
    // nothing; Qt would hand it to the next control, often an edit field whose
    // caret then blinks.
    if (!enable && m_hWnd->window()->focusWidget() == m_hWnd) {
        m_hWnd->clearFocus();
    }
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsIconic() const {
    return m_hWnd->isMinimized();
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = CRect{0, 0, m_hWnd->width(), m_hWnd->height()};
}

void CWnd::UpdateWindow() {
    QCoreApplication::sendPostedEvents(m_hWnd->window(), QEvent::UpdateRequest);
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
            m_hWnd->showMinimized();
            break;
        case SC_RESTORE:
            m_hWnd->showNormal();
            break;
        default:
            break;
        }
        return 0;
    case WM_ICONERASEBKGND:
        reinterpret_cast<HDC>(wParam)->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
        return 1;
    default:
        return 0;
    }
}
