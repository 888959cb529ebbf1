#pragma once

#include "framework/win_types.h"

#include <memory>

class CWnd;

class CDC {
public:
    // Draws the icon's large image with its top left corner at (x, y).
    BOOL DrawIcon(int x, int y, HICON icon);
    HDC GetSafeHdc() const { return m_hDC; }

protected:
    HDC m_hDC = nullptr;
};

// Paints a window from inside its paint message; painting ends when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

private:
    // The platform's painting in progress.
    struct Painting;
    std::unique_ptr<Painting> m_painting;
};
