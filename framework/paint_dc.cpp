/*
 * Draws icons through a painter opened on the window's widget, returning FALSE without an icon or
 * painter.
 */
#include "framework/paint_dc.h"

#include "framework/wnd.h"

#include <QWidget>

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr || m_dc == nullptr) {
        return FALSE;
    }
    m_dc->drawImage(x, y, icon->large);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_painter(wnd->GetWidget()) {
    m_dc = &m_painter;
}
