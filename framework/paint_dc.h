#pragma once

#include "framework/icon.h"
#include "framework/win_types.h"

#include <QPainter>

class CWnd;

using HDC = QPainter*;

class CDC {
public:
    // Draws the icon's large image with its top left corner at (x, y).
    BOOL DrawIcon(int x, int y, HICON icon);
    HDC GetSafeHdc() const { return m_dc; }

protected:
    HDC m_dc = nullptr;
};

// Paints a window from inside its paint message; painting ends when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);

private:
    QPainter m_painter;
};
