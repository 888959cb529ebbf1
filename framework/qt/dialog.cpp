#include "framework/dialog.h"

#include "framework/qt/dialog_window.h"
#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"
#include "framework/win_app.h"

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

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = AfxFindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    CWinApp* app = AfxGetApp();
    QWidget* owner = m_parent != nullptr ? m_parent->GetSafeHwnd() : nullptr;
    if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr &&
        app->m_pMainWnd != this) {
        owner = app->m_pMainWnd->GetSafeHwnd();
    }
    m_window = std::make_unique<DialogWindow>(*this, owner);
    m_hWnd = m_window.get();
    m_window->Build(*dialogTemplate);
    m_systemMenu = FreshSystemMenu();

    const BOOL focusFirstControl = OnInitDialog();
    m_window->Center();
    // Modal from the moment it shows, so the owner is blocked while it is open.
    m_window->setModal(true);
    m_window->show();
    if (focusFirstControl) {
        m_window->FocusFirstTabStop();
    }
    const int result = m_window->exec();

    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
    m_items.clear();
    m_systemMenu.reset();
    m_hWnd = nullptr;
    m_window.reset();
    return result;
}

void CDialog::EndDialog(int result) {
    m_window->done(result);
}

void CDialog::MapDialogRect(CRect* rect) const {
    *rect = m_window->Units().Map(*rect);
}

UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapseMs) {
    if (s_failSetTimer || m_window == nullptr) {
        return 0;
    }
    return m_window->SetTimer(id, elapseMs / s_timerSpeedUp);
}

BOOL CDialog::KillTimer(UINT_PTR id) {
    return m_window == nullptr ? FALSE : m_window->KillTimer(id);
}

CMenu* CDialog::GetSystemMenu(BOOL revert) {
    if (revert) {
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
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        return SendMessage(WM_COMMAND, IDCANCEL);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
