/*
 * Runs a CDialog as a modal Qt dialog. RunModalLoop creates the window, and the timer, icon, unit
 * and EndDialog calls all go through it, so they need that window to exist. EndDialog's result
 * ends the loop and becomes its return value.
 */
#include "framework/dialog.h"

#include "framework/qt/dialog_window.h"
#include "framework/qt/icon_images.h"

#include <QIcon>

namespace {

// Linux window managers keep their window menu to themselves; the dialog's own
// offers what theirs would.
std::unique_ptr<CMenu> FreshSystemMenu() {
    auto menu = std::make_unique<CMenu>();
    menu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

void ApplyIcons(QWidget& window, HICON bigIcon, HICON smallIcon) {
    QIcon windowIcon;
    if (bigIcon != nullptr) {
        windowIcon.addPixmap(QPixmap::fromImage(bigIcon->large));
    }
    if (smallIcon != nullptr) {
        windowIcon.addPixmap(QPixmap::fromImage(smallIcon->small));
    }
    window.setWindowIcon(windowIcon);
}

} // namespace

// Defined here because deleting the window needs its complete type.
void CDialog::DialogWindowDeleter::operator()(DialogWindow* window) const {
    delete window;
}

INT_PTR CDialog::RunModalLoop(const DialogTemplate& dialogTemplate, HWND owner) {
    m_window.reset(new DialogWindow(*this, owner));
    m_hWnd = m_window.get();
    m_window->Build(dialogTemplate);
    m_systemMenu = FreshSystemMenu();

    // The controls and the menu already exist, so the handler can use them, and its changes are in
    // place before the window first shows.
    const BOOL focusFirstControl = OnInitDialog();
    m_window->Center();
    // Modal from the moment it shows, so the owner is blocked while it is open.
    m_window->setModal(true);
    m_window->show();
    // FALSE means that the handler has placed the focus itself.
    if (focusFirstControl) {
        m_window->FocusFirstTabStop();
    }
    return m_window->exec();
}

void CDialog::EndDialog(int result) {
    m_window->done(result);
}

void CDialog::MapDialogRect(CRect* rect) const {
    *rect = m_window->Units().Map(*rect);
}

UINT_PTR CDialog::StartWindowTimer(UINT_PTR id, UINT periodMs) {
    return m_window->SetTimer(id, periodMs);
}

BOOL CDialog::StopWindowTimer(UINT_PTR id) {
    return m_window->KillTimer(id);
}

CMenu* CDialog::GetSystemMenu(BOOL revert) {
    if (revert) {
        // This destroys the old menu, so pointers from earlier calls must not be used again.
        m_systemMenu = FreshSystemMenu();
        return nullptr;
    }
    return m_systemMenu.get();
}

HICON CDialog::SetIcon(HICON icon, BOOL bigIcon) {
    HICON& slot = bigIcon ? m_bigIcon : m_smallIcon;
    HICON previous = slot;
    slot = icon;
    ApplyIcons(*m_window, m_bigIcon, m_smallIcon);
    return previous;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The mask drops the low four bits, which the system reserves: 0xF063 counts as SC_CLOSE,
    // 0xF060. Closing thus takes the same path as the Cancel button.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        return SendMessage(WM_COMMAND, IDCANCEL);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
