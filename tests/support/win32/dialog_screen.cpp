/*
 * Operates an open dialog and reads its state through Win32 window messages and calls, so that
 * tests can name a control by its id. RunModal starts the dialog and runs the test's steps from a
 * timer that its message loop dispatches. Text goes in through Widen and comes back as narrow
 * strings. Posted keys take effect when ProcessPendingEvents empties the queue, which PressKey
 * sees to before it returns; most other actions are sent directly and are done when the call
 * returns.
 */
#include "support/dialog_screen.h"

#include "framework/win32/text.h"

#include <string>

namespace {

LONG_PTR Style(const CDialog& dialog, int id) {
    return GetWindowLongPtrW(ControlWindow(dialog, id), GWL_STYLE);
}

// The width of a text in the control's own font.
int TextWidth(HWND control, const std::string& text) {
    const std::wstring wide = Widen(text);
    HDC dc = GetDC(control);
    // A fresh device context holds the system font, which would measure differently. The old font
    // goes back in before the context is released.
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size.cx;
}

// Keys as the keyboard sends them: to the focused control, through the loop and
// the dialog manager's keyboard handling.
void PostKey(HWND focused, UINT down, UINT up, WPARAM key, LPARAM flags) {
    // The low word of the flags is the repeat count, here one press.
    PostMessageW(focused, down, key, 1 | flags);
    // Bits 30 and 31 say that the key was down before and is now being released, as in a real
    // key-up message.
    PostMessageW(focused, up, key, 1 | flags | (1L << 30) | (1L << 31));
    ProcessPendingEvents();
}

constexpr int kTextLimit = 1024;

} // namespace

INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    struct Pending {
        CDialog* dialog;
        const std::function<void()>* whileOpen;
    };
    // Static because a timer procedure is a plain function and its lambda can capture nothing. It
    // holds one run at a time, so calls of RunModal must not be nested. The pointers stay good
    // because DoModal returns before the arguments go.
    static Pending pending;
    pending = {&dialog, &whileOpen};
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
        // A Win32 timer repeats until it is killed. This comes before the steps, since they may
        // process messages and would otherwise be entered again.
        KillTimer(nullptr, timer);
        // The dialog manager would show it as soon as its loop had nothing else to
        // do; a pending timer message keeps it busy.
        ShowWindow(pending.dialog->GetSafeHwnd(), SW_SHOW);
        (*pending.whileOpen)();
        // Steps that ended the dialog keep their own result; otherwise it is cancelled here, so
        // that DoModal returns.
        if (Shown(*pending.dialog)) {
            pending.dialog->EndDialog(IDCANCEL);
        }
    });
    return dialog.DoModal();
}

void ProcessPendingEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message posted to the thread has no window, and so no dialog to offer it to.
        HWND dialog = message.hwnd == nullptr ? nullptr : GetAncestor(message.hwnd, GA_ROOT);
        // The dialog manager handles keys such as Tab, Enter and Escape here. It also dispatches
        // what it accepts, so only refused messages go on to the lines below, and none is handled
        // twice.
        if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

std::string ControlText(const CDialog& dialog, int id) {
    return WindowText(ControlWindow(dialog, id), kTextLimit);
}

void TypeText(const CDialog& dialog, int id, const std::string& text) {
    SetWindowTextW(ControlWindow(dialog, id), Widen(text).c_str());
}

std::string SelectedText(const CDialog& dialog, int id) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(ControlWindow(dialog, id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // The end is exclusive: with the first three characters selected, start is 0 and end is 3,
    // which takes substr(0, 3).
    return ControlText(dialog, id).substr(start, end - start);
}

bool ReadOnly(const CDialog& dialog, int id) {
    return (Style(dialog, id) & ES_READONLY) != 0;
}

bool Enabled(const CDialog& dialog, int id) {
    return IsWindowEnabled(ControlWindow(dialog, id)) != FALSE;
}

bool Checked(const CDialog& dialog, int id) {
    return SendMessageW(ControlWindow(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Check(const CDialog& dialog, int id, bool checked) {
    // Sets the mark without a BN_CLICKED to the dialog, unlike the BM_CLICK in ClickButton.
    SendMessageW(ControlWindow(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ClickButton(const CDialog& dialog, int id) {
    SendMessageW(ControlWindow(dialog, id), BM_CLICK, 0, 0);
}

std::string WindowTitle(const CDialog& dialog) {
    return WindowText(dialog.GetSafeHwnd(), kTextLimit);
}

bool Shown(const CDialog& dialog) {
    return dialog.GetSafeHwnd() != nullptr && IsWindowVisible(dialog.GetSafeHwnd()) != FALSE;
}

HWND FocusedWindow(const CDialog&) {
    return GetFocus();
}

void Focus(const CDialog& dialog, int id) {
    // As the dialog manager moves the focus, so that a push button becomes the
    // default one.
    SendMessageW(dialog.GetSafeHwnd(), WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(ControlWindow(dialog, id)), TRUE);
}

void PressKey(const CDialog&, Key key) {
    // Bit 24 marks the extended part of the keyboard. Both Enter keys send VK_RETURN, and this bit
    // alone tells the keypad's from the main one.
    constexpr LPARAM kExtended = 1L << 24;
    // Bit 29 says that Alt is held while the key goes down.
    constexpr LPARAM kAltDown = 1L << 29;
    HWND focused = GetFocus();
    switch (key) {
    case Key::Return:
        PostKey(focused, WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0);
        break;
    case Key::KeypadEnter:
        PostKey(focused, WM_KEYDOWN, WM_KEYUP, VK_RETURN, kExtended);
        break;
    case Key::Escape:
        PostKey(focused, WM_KEYDOWN, WM_KEYUP, VK_ESCAPE, 0);
        break;
    case Key::AltF4:
        // With Alt held, Windows sends the WM_SYSKEY messages in place of the plain ones, and
        // default handling turns Alt+F4 into a close command.
        PostKey(focused, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F4, kAltDown);
        break;
    }
}

void CloseFromTitleBar(const CDialog& dialog) {
    // The command that the title bar's close button sends.
    SendMessageW(dialog.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessPendingEvents();
}

std::vector<CRect> ControlPlaces(const CDialog& dialog) {
    // The dialog manager creates the controls in template order, each below the
    // ones before it.
    std::vector<CRect> places;
    for (HWND child = GetWindow(dialog.GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points, its
        // top left and bottom right corners, into the dialog's client area.
        MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&place), 2);
        places.push_back({place.left, place.top, place.right, place.bottom});
    }
    return places;
}

HWND NextInTabOrder(const CDialog& dialog, HWND from) {
    return GetNextDlgTabItem(dialog.GetSafeHwnd(), from, FALSE);
}

std::vector<MenuEntry> WindowMenu(CDialog& dialog) {
    // FALSE returns the window's own copy of the menu; TRUE would reset it to the system's
    // default.
    HMENU menu = GetSystemMenu(dialog.GetSafeHwnd(), FALSE);
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT position = static_cast<UINT>(i);
        // Room for 63 characters and the final zero; a longer text is cut.
        wchar_t text[64] = {};
        GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
        entries.push_back({(GetMenuState(menu, position, MF_BYPOSITION) & MF_SEPARATOR) != 0,
                           GetMenuItemID(menu, i), Narrow(text)});
    }
    return entries;
}

std::vector<ShownText> Labels(const CDialog& dialog) {
    std::vector<ShownText> labels;
    for (HWND child = GetWindow(dialog.GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        const std::string text = WindowText(child, kTextLimit);
        // Icons and frames are of class Static as well; those without a text are left out.
        if (std::wstring(kind) == L"Static" && !text.empty()) {
            RECT client{};
            GetClientRect(child, &client);
            // A client rectangle starts at zero, so its right edge is its width.
            labels.push_back({text, TextWidth(child, text), client.right});
        }
    }
    return labels;
}

ShownText FieldRoom(const CDialog& dialog, int id) {
    HWND field = ControlWindow(dialog, id);
    const std::string text = ControlText(dialog, id);
    RECT shown{};
    // The formatting rectangle is the area in which the edit control draws its text, so it is
    // narrower than the whole field.
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    return {text, TextWidth(field, text), shown.right - shown.left};
}
