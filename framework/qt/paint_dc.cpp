/*
 * Paints on a window's widget through a QPainter that lives as long as the CPaintDC.
 */
#include "framework/paint_dc.h"

#include "framework/qt/icon_images.h"
#include "framework/wnd.h"

#include <QPainter>
#include <QWidget>

struct CPaintDC::Painting {
    QPainter painter;
};

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr || m_hDC == nullptr) {
        return FALSE;
    }
    m_hDC->drawImage(x, y, icon->large);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_painting(std::make_unique<Painting>()) {
    m_painting->painter.begin(wnd->GetSafeHwnd());
    // Points into m_painting, so it is valid only while that lives.
    m_hDC = &m_painting->painter;
}

// Destroying the painter ends the painting.
CPaintDC::~CPaintDC() = default;
