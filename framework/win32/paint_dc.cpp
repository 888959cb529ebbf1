/*
 * Ties BeginPaint and EndPaint to a CPaintDC's lifetime, so one should exist only while WM_PAINT
 * is handled. The PAINTSTRUCT is kept because EndPaint needs the one BeginPaint filled.
 */
#include "framework/paint_dc.h"

#include "framework/wnd.h"

struct CPaintDC::Painting {
    HWND window = nullptr;
    PAINTSTRUCT paint{};
};

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr || m_hDC == nullptr) {
        return FALSE;
    }
    return ::DrawIcon(m_hDC, x, y, icon);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_painting(std::make_unique<Painting>()) {
    m_painting->window = wnd->GetSafeHwnd();
    m_hDC = BeginPaint(m_painting->window, &m_painting->paint);
}

CPaintDC::~CPaintDC() {
    EndPaint(m_painting->window, &m_painting->paint);
}
