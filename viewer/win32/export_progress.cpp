/*
 * Shows how far an export has come, on the very thread that does the exporting. The export calls
 * Wrote as it goes; that opens the window when due, moves the bar and dispatches waiting messages,
 * which is how a click on Cancel reaches Procedure. Procedure only sets m_cancelled, and Wrote
 * hands it to the export as false, so stopping is up to the caller. The destructor gives the owner
 * its input back.
 */
#include "viewer/win32/export_progress.h"

#include <commctrl.h>

namespace {

constexpr ULONGLONG kShowAfterMs = 500;
constexpr int kScale = 1000;
constexpr int kCancel = 1;
constexpr const wchar_t* kClassName = L"TeskVarnolExportProgress";

// The static is initialised by the first call alone, so the class is registered once per process
// and later calls do nothing.
void RegisterClassOnce(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour stands in for a brush as its index plus one, so that index 0 is not
        // taken for no brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

// For a child window the menu parameter carries the control's id, which comes back in the low word
// of WM_COMMAND. The font is only lent to the control and must outlive it.
HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y,
           int width, int height, int id, HFONT font) {
    HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return child;
}

} // namespace

// The clock starts here, not at the first row, so slow preparation counts towards the half second.
ExportProgress::ExportProgress(HWND owner, HFONT font, std::wstring target)
    : m_owner(owner), m_font(font), m_target(std::move(target)), m_started(GetTickCount64()) {}

ExportProgress::~ExportProgress() {
    if (m_window != nullptr) {
        // Enabled before the window goes: with its owner still disabled, Windows would activate
        // another program's window instead.
        EnableWindow(m_owner, TRUE);
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK ExportProgress::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    auto* self = reinterpret_cast<ExportProgress*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null until Show has stored the pointer, so messages sent during creation get the default
    // handling. WM_CLOSE must not reach DefWindowProcW, which would destroy the window while
    // m_window and m_bar still refer to it.
    if (self != nullptr &&
        (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == kCancel))) {
        self->m_cancelled = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void ExportProgress::Show() {
    RegisterClassOnce(&ExportProgress::Procedure);
    RECT owner{};
    GetWindowRect(m_owner, &owner);
    constexpr int kWidth = 420;
    constexpr int kHeight = 130;
    // Centred on the owner: one from 100 to 1100 across puts the left edge at 100 + (1000 - 420) /
    // 2 = 390.
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Export",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               owner.left + (owner.right - owner.left - kWidth) / 2,
                               owner.top + (owner.bottom - owner.top - kHeight) / 2, kWidth,
                               kHeight, m_owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Child(m_window, L"STATIC", (L"Writing " + m_target + L"...").c_str(), SS_LEFT | SS_PATHELLIPSIS,
          12, 10, kWidth - 40, 18, 0, m_font);
    m_bar = Child(m_window, PROGRESS_CLASSW, L"", 0, 12, 34, kWidth - 40, 18, 0, m_font);
    SendMessageW(m_bar, PBM_SETRANGE32, 0, kScale);
    Child(m_window, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, kWidth - 118, 62, 90, 26,
          kCancel, m_font);
    // Another export, or another file, waits until this one is done.
    EnableWindow(m_owner, FALSE);
    ShowWindow(m_window, SW_SHOW);
}

bool ExportProgress::Wrote(std::size_t done, std::size_t total) {
    // An export that is already at its last row opens no window, however long it took.
    if (m_window == nullptr && GetTickCount64() - m_started >= kShowAfterMs && done < total) {
        Show();
    }
    if (m_window == nullptr) {
        return true;
    }
    // In thousandths: 250 of 2000 rows sets the bar to 125. An empty total leaves it at 0 rather
    // than dividing by it.
    SendMessageW(m_bar, PBM_SETPOS, total > 0 ? done * kScale / total : 0, 0);
    MSG message{};
    // With no window named, this takes the messages of all windows of the thread, so the owner
    // goes on painting; its timers run here as well.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Ends the program once the export has given up.
            PostQuitMessage(static_cast<int>(message.wParam));
            // Leaving the loop is needed: the quit just posted again would be fetched by the next
            // PeekMessageW, without end.
            m_cancelled = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return !m_cancelled;
}
