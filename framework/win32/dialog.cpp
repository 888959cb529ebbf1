#include "framework/dialog.h"

#include "framework/dialog_template.h"
#include "framework/win32/dialog_template_writer.h"
#include "framework/win_app.h"

#include <vector>

// The system's dialog manager runs the dialog: it builds it from the template in
// memory, runs the modal loop (whose boxes go on dispatching the dialog's timer
// ticks), and handles keys, focus and the window menu. Each message it hands the
// dialog goes through the dialog's message map first, and to the manager's own
// handling when the map has no entry for it.
class DialogWindow {
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate)
        : m_owner(owner), m_template(dialogTemplate) {}

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    BOOL Initialise(HWND window);
    INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Over the owner, or on the work area when there is none.
    static void Center(HWND window);

    CDialog& m_owner;
    const DialogTemplate& m_template;
};

INT_PTR CALLBACK DialogWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return dialog->m_window->Initialise(window);
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr || dialog->m_window == nullptr) {
        return FALSE;
    }
    return dialog->m_window->Dispatch(window, message, wParam, lParam);
}

BOOL DialogWindow::Initialise(HWND window) {
    m_owner.m_hWnd = window;
    for (const ControlTemplate& control : m_template.controls) {
        if (control.id != IDC_STATIC) {
            m_owner.m_items[control.id] = std::make_unique<CWnd>(GetDlgItem(window, control.id));
        }
    }
    const BOOL focusFirstControl = m_owner.OnInitDialog();
    Center(window);
    if (!focusFirstControl) {
        return FALSE;
    }
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    if (first == nullptr) {
        return TRUE;
    }
    // The manager's own first focus is a plain SetFocus, which leaves a focused
    // push button without the default frame, and Enter then goes to IDOK. Focus
    // moved by the manager's message makes the button the default one, as Tab
    // would.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return FALSE;
}

INT_PTR DialogWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WPARAM key = wParam;
    if (message == WM_COMMAND) {
        // Clicks, menu commands and keys; the controls' other notifications have
        // no handler.
        if (HIWORD(wParam) > 1) {
            return FALSE;
        }
        key = LOWORD(wParam);
    }
    if (message == WM_HELP) {
        // F1: the standard Help command, for the dialog or else the application.
        m_owner.SendMessage(WM_COMMAND, ID_HELP);
        return TRUE;
    }
    const MessageMapEntry* entry = m_owner.GetMessageMap()->Find(message, key);
    if (entry == nullptr) {
        CWinApp* app = AfxGetApp();
        return message == WM_COMMAND && app != nullptr && app->OnCmdMsg(static_cast<UINT>(key));
    }
    const LRESULT result = entry->invoke(m_owner, key, lParam);
    if (message == WM_QUERYDRAGICON) {
        return result;
    }
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

void DialogWindow::Center(HWND window) {
    RECT area{};
    if (HWND owner = GetWindow(window, GW_OWNER); owner != nullptr) {
        GetWindowRect(owner, &area);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialog::DialogWindowDeleter::operator()(DialogWindow* window) const {
    delete window;
}

INT_PTR CDialog::RunModalLoop(const DialogTemplate& dialogTemplate, HWND owner) {
    const std::vector<WORD> memoryTemplate = WriteDialogTemplate(dialogTemplate, owner == nullptr);
    m_window.reset(new DialogWindow(*this, dialogTemplate));
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEW>(memoryTemplate.data()), owner,
                                   &DialogWindow::Procedure, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, result);
}

void CDialog::MapDialogRect(CRect* rect) const {
    RECT mapped{rect->left, rect->top, rect->right, rect->bottom};
    ::MapDialogRect(m_hWnd, &mapped);
    *rect = CRect{mapped.left, mapped.top, mapped.right, mapped.bottom};
}

UINT_PTR CDialog::StartWindowTimer(UINT_PTR id, UINT periodMs) {
    return ::SetTimer(m_hWnd, id, periodMs, nullptr);
}

BOOL CDialog::StopWindowTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

CMenu* CDialog::GetSystemMenu(BOOL revert) {
    if (revert) {
        m_systemMenu.reset();
        ::GetSystemMenu(m_hWnd, TRUE);
        return nullptr;
    }
    if (m_systemMenu == nullptr) {
        HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
        if (menu == nullptr) {
            return nullptr;
        }
        m_systemMenu = std::make_unique<CMenu>(menu);
    }
    return m_systemMenu.get();
}

HICON CDialog::SetIcon(HICON icon, BOOL bigIcon) {
    (bigIcon ? m_bigIcon : m_smallIcon) = icon;
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system's own handling already turns the close command into the cancel
    // command.
    return CWnd::DefWindowProc(message, wParam, lParam);
}
