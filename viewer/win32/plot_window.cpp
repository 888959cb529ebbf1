/*
 * Runs a child window that turns mouse and key messages into calls on a PlotView and paints the
 * result. Procedure finds the object through the window's user data and hands the message to
 * Handle. A press without Shift starts one of three gestures, dragging the cursors' box, drawing a
 * zoom rectangle or dragging the plot, each kept in its own optional member until the release.
 * Paint reads the same members: it draws the plot into a bitmap, lays cursors, statistics and
 * either the rectangle or the cross-hair over it, and copies the whole to the screen.
 */
#include "viewer/win32/plot_window.h"

#include "viewer/win32/gdi.h"
#include "viewer/win32/plot_painter.h"

#include <cmath>
#include <windowsx.h>

namespace {

constexpr const wchar_t* kClassName = L"TeskVarnolPlot";
constexpr double kWheelNotch = WHEEL_DELTA;
constexpr int kBoxTextMarginX = 5;
constexpr int kBoxTextMarginY = 3;

void RegisterClassOnce(WNDPROC procedure) {
    // The static's initialiser runs once, so further plot windows use the class registered by the
    // first.
    static const bool registered = [procedure] {
        WNDCLASSW windowClass{};
        // Without CS_DBLCLKS a double click would arrive as a second WM_LBUTTONDOWN and never
        // reset the zoom. The two redraw styles repaint the whole window on a change of size, as
        // the layout depends on it.
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

PixelRect ClientBounds(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {0, 0, client.right, client.bottom};
}

// The macros keep the sign. While the mouse is captured, a point left of the window can be -5,
// which LOWORD would turn into 65531.
POINT PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The filled rectangle hides what lies beneath, so the box is drawn before its text and after the
// lines it should cover.
void DrawBox(HDC dc, const PixelRect& box, const Rgb& border) {
    const auto pen = Pen(border, 1);
    const auto fill = Brush(PlotColors::kBackground);
    const Selected selectedPen(dc, pen.get());
    const Selected selectedBrush(dc, fill.get());
    Rectangle(dc, box.left, box.top, box.Right() + 1, box.Bottom() + 1);
}

} // namespace

// The window starts with no size and gets its bounds through WM_SIZE. The font remains the
// caller's: only the handle is kept and nothing here deletes it, so it must outlive the window.
PlotWindow::PlotWindow(HWND parent, HFONT font, std::function<void(const std::string&)> readout)
    : m_font(font), m_readout(std::move(readout)) {
    RegisterClassOnce(&PlotWindow::Procedure);
    m_window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Set only once the window exists. Messages sent during creation find no object and go to
    // DefWindowProcW.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PlotWindow::~PlotWindow() {
    // Cleared first, because DestroyWindow sends further messages, which must not reach an object
    // being destroyed.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

LRESULT CALLBACK PlotWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PlotWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT PlotWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // The whole plot is painted at once, from a bitmap: nothing flickers.
        return 1;
    case WM_SIZE:
        m_view.SetBounds(ClientBounds(m_window));
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at = PointOf(lParam);
        // The wheel message gives screen coordinates, unlike the button and move messages.
        ScreenToClient(m_window, &at);
        // The divisor is a double so that fine wheels count in fractions: a delta of 60 against
        // 120 is half a notch, where integers would give 0.
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / kWheelNotch;
        if (notches != 0) {
            Change([&](PlotView& view) { view.Wheel(notches, at.x); });
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Pressed(message, wParam, PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        Moved(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Released(message, PointOf(lParam));
        return 0;
    // Comes in place of the second WM_LBUTTONDOWN, so no rectangle is started and the release that
    // follows finds no gesture to finish.
    case WM_LBUTTONDBLCLK:
        Change([](PlotView& view) { view.ResetZoom(); });
        return 0;
    case WM_MOUSELEAVE:
        // Windows drops the tracking request once it has sent this message, so the next move has
        // to ask again.
        m_tracking = false;
        m_pointer.reset();
        m_readout({});
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Change([](PlotView& view) { view.ClearCursors(); });
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Escape is the plot's while it has the focus.
        return DLGC_WANTALLKEYS;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

// Only marks the window for painting; several changes before the next WM_PAINT cost one repaint.
void PlotWindow::Changed() {
    InvalidateRect(m_window, nullptr, FALSE);
    // The readout follows the view even while the pointer rests.
    if (m_pointer && m_view.Area().Contains(m_pointer->x, m_pointer->y)) {
        m_readout(m_view.ReadoutAt(m_pointer->x));
    }
}

void PlotWindow::Pressed(UINT message, WPARAM keys, POINT at) {
    SetFocus(m_window);
    // Placing a cursor is no gesture: it returns before the mouse is captured or a start point is
    // set.
    if ((keys & MK_SHIFT) != 0) {
        // Shift+click places the cursors, each in turn, on the nearest reading.
        if (m_view.PlaceCursor(at.x)) {
            Changed();
        }
        return;
    }
    // Captured so that moves and the release still arrive when the pointer leaves the window;
    // otherwise a gesture could stay open.
    SetCapture(m_window);
    if (message == WM_LBUTTONDOWN) {
        HDC dc = GetDC(m_window);
        const PixelRect box = CursorBox(dc);
        ReleaseDC(m_window, dc);
        if (box.width > 0 && box.Contains(at.x, at.y)) {
            // The offset from the box's corner keeps the box from jumping to the pointer. Taken at
            // (110, 55) with the corner at (100, 40), the grip is (10, 15); a move to (130, 60)
            // then asks for the corner (120, 45).
            m_cursorBoxGrip = POINT{at.x - box.left, at.y - box.top};
        } else {
            m_rectangleStart = at;
        }
    } else {
        m_dragStart = at;
        // Moved gives Drag this range and the whole way since the press, not the last step: a
        // press at x 200 followed by moves to 210 and 230 gives 10 and then 30, both from the same
        // range, so no rounding adds up.
        m_dragStartRange = m_view.Range();
    }
    m_pointer = at;
}

void PlotWindow::Moved(POINT at) {
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_window, 0};
        // When the request fails the flag stays false and the next move tries again.
        m_tracking = TrackMouseEvent(&track) != 0;
    }
    m_pointer = at;
    if (m_cursorBoxGrip) {
        HDC dc = GetDC(m_window);
        const PixelRect box = CursorBox(dc);
        ReleaseDC(m_window, dc);
        m_view.MoveCursorBox(box, at.x - m_cursorBoxGrip->x, at.y - m_cursorBoxGrip->y);
        InvalidateRect(m_window, nullptr, FALSE);
        return;
    }
    if (m_dragStart) {
        m_view.Drag(m_dragStartRange, at.x - m_dragStart->x, at.y - m_dragStart->y);
        Changed();
    }
    m_readout(m_view.Area().Contains(at.x, at.y) ? m_view.ReadoutAt(at.x) : std::string());
    InvalidateRect(m_window, nullptr, FALSE);
}

void PlotWindow::Released(UINT message, POINT at) {
    ReleaseCapture();
    if (message == WM_LBUTTONUP && m_cursorBoxGrip) {
        m_cursorBoxGrip.reset();
    } else if (message == WM_LBUTTONUP && m_rectangleStart) {
        const POINT start = *m_rectangleStart;
        // Cleared before the repaint so that the rectangle is gone from it. The window is
        // invalidated even when ZoomInto returns false, as the rectangle must vanish then too.
        m_rectangleStart.reset();
        if (m_view.ZoomInto(start.x, start.y, at.x, at.y)) {
            Changed();
        }
        InvalidateRect(m_window, nullptr, FALSE);
    } else if (message != WM_LBUTTONUP) {
        // The right and the middle button share one drag, so with both held the release of either
        // ends it.
        m_dragStart.reset();
    }
}

// Measures the text in the window's font and lets the view place a box of that size. Pressed and
// PaintCursors both ask here, so the box that can be gripped is the one drawn. Without cursors the
// box is empty, which Pressed tells by its width.
PixelRect PlotWindow::CursorBox(HDC dc) const {
    const std::string cursors = m_view.CursorsText();
    if (cursors.empty()) {
        return {};
    }
    const Selected font(dc, m_font);
    const SIZE text = TextBlockSize(dc, cursors);
    return m_view.CursorBox(text.cx, text.cy);
}

// The plot is laid out anew for these bounds, whereas PaintCursors takes none and draws in the
// view's own area.
void PlotWindow::PaintInto(HDC dc, const PixelRect& bounds) const {
    const Selected font(dc, m_font);
    PaintPlot(dc, bounds, m_view.Data(), m_view.Range());
}

void PlotWindow::Paint() {
    PAINTSTRUCT paint{};
    HDC screen = BeginPaint(m_window, &paint);
    const PixelRect bounds = ClientBounds(m_window);
    // Drawn into a bitmap first, and shown at once.
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen, because a bitmap made to match the new memory context would be
    // monochrome. A window without width or height still gets at least one pixel each way.
    const GdiObject<HBITMAP> bitmap(
        CreateCompatibleBitmap(screen, std::max(1, bounds.width), std::max(1, bounds.height)));
    {
        // The block ends the selection before the context is deleted, and before the bitmap goes
        // at the end of the method.
        const Selected selected(dc, bitmap.get());
        PaintInto(dc, bounds);
        PaintOverlays(dc);
        BitBlt(screen, 0, 0, bounds.width, bounds.height, dc, 0, 0, SRCCOPY);
    }
    DeleteDC(dc);
    EndPaint(m_window, &paint);
}

void PlotWindow::PaintCursors(HDC dc) const {
    const Selected font(dc, m_font);
    const PixelRect area = m_view.Area();
    if (m_view.Data().file != nullptr && area.width > 0) {
        const PlotFrame frame = m_view.Frame();
        const auto pen = Pen(PlotColors::kCursor, PlotFrame::kCurveWidth);
        const Selected selected(dc, pen.get());
        for (std::size_t i = 0; i < m_view.Cursors().size(); ++i) {
            // A cursor out of view is not drawn over the axes.
            const std::optional<ReadingPlace>& cursor = m_view.Cursors()[i];
            // An unset cursor becomes -1, which the test below turns away as long as the area does
            // not begin left of 0.
            const int x = cursor ? static_cast<int>(std::lround(frame.X(*cursor))) : -1;
            if (x >= area.left && x <= area.Right()) {
                MoveToEx(dc, x, area.top, nullptr);
                LineTo(dc, x, area.Bottom());
                // At the foot of the line, clear of the cursors' box at the top.
                DrawTextAt(dc, x + 4, area.Bottom() - 4, PlotView::CursorName(i),
                           PlotColors::kCursor);
            }
        }
    }
    const std::string cursors = m_view.CursorsText();
    if (!cursors.empty()) {
        const PixelRect box = CursorBox(dc);
        DrawBox(dc, box, PlotColors::kCursor);
        // The margins come off both sides: a box 120 by 40 leaves 110 by 34 for the text.
        DrawTextIn(dc,
                   {box.left + kBoxTextMarginX, box.top + kBoxTextMarginY,
                    box.width - 2 * kBoxTextMarginX, box.height - 2 * kBoxTextMarginY},
                   cursors, DT_LEFT, PlotColors::kText);
    }
}

void PlotWindow::PaintOverlays(HDC dc) const {
    PaintCursors(dc);
    const Selected font(dc, m_font);
    const PixelRect area = m_view.Area();
    if (!m_view.Statistics().empty()) {
        // Above the plot, between the titles of its two axes.
        DrawTextIn(dc, m_view.StatisticsBox(), m_view.Statistics(),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE, PlotColors::kCrossHair);
    }
    // The rectangle takes the place of the cross-hair while it is drawn. It may be drawn in any
    // direction, so the corners are sorted: from (200, 150) to (120, 90) gives 120, 90, 201, 151,
    // the + 1 taking in the far edges.
    if (m_rectangleStart && m_pointer) {
        const auto pen = Pen(PlotColors::kOhms, 1, true);
        const Selected selected(dc, pen.get());
        const Selected hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, std::min(m_rectangleStart->x, m_pointer->x),
                  std::min(m_rectangleStart->y, m_pointer->y),
                  std::max(m_rectangleStart->x, m_pointer->x) + 1,
                  std::max(m_rectangleStart->y, m_pointer->y) + 1);
    } else if (m_pointer && area.Contains(m_pointer->x, m_pointer->y)) {
        {
            const auto pen = Pen(PlotColors::kCrossHair, 1, true);
            const Selected selected(dc, pen.get());
            MoveToEx(dc, m_pointer->x, area.top, nullptr);
            LineTo(dc, m_pointer->x, area.Bottom());
            MoveToEx(dc, area.left, m_pointer->y, nullptr);
            LineTo(dc, area.Right(), m_pointer->y);
        }
        // Read from the view at each paint, so the text fits the present range even when the
        // pointer has not moved. The box comes after the cross-hair's lines and covers them.
        const std::string text = m_view.ReadoutAt(m_pointer->x);
        const SIZE size = TextBlockSize(dc, text);
        const PixelRect box = m_view.ReadoutBox(m_pointer->x, m_pointer->y, size.cx, size.cy);
        DrawBox(dc, box, PlotColors::kCrossHair);
        DrawTextIn(dc, box, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, PlotColors::kText);
    }
}
