#pragma once

#include "viewer/plot_view.h"

#include <functional>
#include <optional>
#include <string>
#include <windows.h>

// The plot on screen, over its view (see PlotView): the wheel zooms the time
// around the pointer, a rectangle drawn with the left button zooms into it, the
// right or middle button drags the plot along, a double click shows everything
// again. A cross-hair follows the pointer with the time and the reading nearest
// to it. Shift+click places two cursors in turn, with what lies between them, in
// a box the left button drags; Escape removes them.
class PlotWindow {
public:
    // readout: the cross-hair's text, empty when the pointer left the plot.
    PlotWindow(HWND parent, HFONT font, std::function<void(const std::string&)> readout);
    ~PlotWindow();
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    HWND Handle() const { return m_window; }
    const PlotView& View() const { return m_view; }
    // Changes the view, then shows it.
    template <class Changing> void Change(const Changing& change) {
        change(m_view);
        Changed();
    }
    // The plot as it is on screen, painted into bounds of a device context.
    void PaintInto(HDC dc, const PixelRect& bounds) const;
    // The cursors and the box of their figures, where the window shows them.
    void PaintCursors(HDC dc) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void PaintOverlays(HDC dc) const;
    // Redraws, and tells the reading under the pointer anew.
    void Changed();
    void Pressed(UINT message, WPARAM keys, POINT at);
    void Moved(POINT at);
    void Released(UINT message, POINT at);
    PixelRect CursorBox(HDC dc) const;

    HWND m_window = nullptr;
    HFONT m_font;
    std::function<void(const std::string&)> m_readout;
    PlotView m_view;
    std::optional<POINT> m_pointer;
    std::optional<POINT> m_rectangleStart;
    // While the cursors' box is dragged, where the pointer took it from its corner.
    std::optional<POINT> m_cursorBoxGrip;
    std::optional<POINT> m_dragStart;
    PlotRange m_dragStartRange;
    bool m_tracking = false;
};
