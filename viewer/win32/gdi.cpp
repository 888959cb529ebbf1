/*
 * Makes GDI pens and brushes that delete themselves, and draws or measures UTF-8 text after
 * converting it to UTF-16. Text takes the font selected in the device context. The drawing
 * functions set colour, background mode and alignment there and do not restore them, so each sets
 * what it needs.
 */
#include "viewer/win32/gdi.h"

#include "platform/win32/wide_text.h"

#include <cmath>

GdiObject<HPEN> Pen(const Rgb& colour, double width, bool dashed) {
    // Never thinner than a pixel: 0.4 rounds to 0 and becomes 1, while 1.5 becomes 2.
    const int pixels = std::max(1, static_cast<int>(std::lround(width)));
    if (dashed) {
        // Only a pen one pixel wide draws dashes of its own.
        return GdiObject<HPEN>(CreatePen(PS_DASH, 1, Colour(colour)));
    }
    // A geometric pen, since that kind can be wider than a pixel and have flat ends.
    const LOGBRUSH brush{BS_SOLID, Colour(colour), 0};
    return GdiObject<HPEN>(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                        static_cast<DWORD>(pixels), &brush, 0, nullptr));
}

GdiObject<HBRUSH> Brush(const Rgb& colour) {
    return GdiObject<HBRUSH>(CreateSolidBrush(Colour(colour)));
}

void DrawTextAt(HDC dc, double x, double y, std::string_view text, const Rgb& colour) {
    const std::wstring wide = Wide(text);
    SetTextColor(dc, Colour(colour));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    TextOutW(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), wide.c_str(),
             static_cast<int>(wide.size()));
}

int WidthOf(HDC dc, std::string_view text) {
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

// Right and bottom lie just outside, as GDI expects: left 10 and width 5 give right 15, the last
// column being 14.
RECT Rect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

void DrawTextIn(HDC dc, const PixelRect& rect, std::string_view text, UINT flags,
                const Rgb& colour) {
    std::wstring wide = Wide(text);
    RECT area = Rect(rect);
    SetTextColor(dc, Colour(colour));
    SetBkMode(dc, TRANSPARENT);
    // DrawTextW needs this alignment, and DrawTextAt may have left the baseline one. DT_NOPREFIX
    // below keeps an ampersand as text instead of underlining the next letter.
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &area, flags | DT_NOPREFIX);
}

SIZE TextBlockSize(HDC dc, std::string_view text) {
    std::wstring wide = Wide(text);
    RECT area{0, 0, 0, 0};
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    // DT_CALCRECT draws nothing and only grows the area. Without word breaking, lines end just at
    // line breaks, so starting from zero width does no harm.
    DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &area, DT_CALCRECT | DT_NOPREFIX);
    return {area.right - area.left, area.bottom - area.top};
}
