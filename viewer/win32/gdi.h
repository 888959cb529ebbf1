#pragma once

#include "viewer/plot_data.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <windows.h>

// GDI's objects, deleted when they go, and selected into a device context for a
// while.

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <class Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

inline COLORREF Colour(const Rgb& rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// Solid, or in dashes; width in pixels, flat at the ends.
GdiObject<HPEN> Pen(const Rgb& colour, double width, bool dashed = false);
GdiObject<HBRUSH> Brush(const Rgb& colour);

class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(m_dc, m_previous); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// UTF-8 text, its baseline at y, in the colour given.
void DrawTextAt(HDC dc, double x, double y, std::string_view text, const Rgb& colour);
int WidthOf(HDC dc, std::string_view text);
// Lines of UTF-8 text in a rectangle, as DrawText lays them out (its flags).
void DrawTextIn(HDC dc, const PixelRect& rect, std::string_view text, UINT flags,
                const Rgb& colour);
// The rectangle that lines of text take, from (0, 0).
SIZE TextBlockSize(HDC dc, std::string_view text);
RECT Rect(const PixelRect& rect);
