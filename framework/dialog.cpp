#include "framework/dialog.h"

#include "framework/data_exchange.h"
#include "framework/resource_module.h"
#include "framework/win_app.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// What a dialog does the same way on every platform: its owner and what it leaves
// behind, its message map, the OK and cancel handling, the copy between members
// and controls, the timers' periods, and the test seams.

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = AfxFindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    const INT_PTR result = RunModalLoop(*dialogTemplate, ModalOwner());

    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
    m_items.clear();
    m_systemMenu.reset();
    m_hWnd = nullptr;
    m_window.reset();
    return result;
}

HWND CDialog::ModalOwner() const {
    if (m_parent != nullptr && m_parent->GetSafeHwnd() != nullptr) {
        return m_parent->GetSafeHwnd();
    }
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this) {
        return app->m_pMainWnd->GetSafeHwnd();
    }
    return nullptr;
}

// A period of 0, given or left by the speed-up, would tick whenever the loop is
// idle: every timer ticks a millisecond apart at the most. A period longer than a
// signed 32-bit count of milliseconds (some 24 days) is cut to that, as the
// system's own timers do; Qt's would refuse it.
UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapseMs) {
    constexpr UINT kLongestPeriodMs = std::numeric_limits<std::int32_t>::max();
    if (s_failSetTimer || m_hWnd == nullptr) {
        return 0;
    }
    return StartWindowTimer(id, std::clamp(elapseMs / s_timerSpeedUp, 1U, kLongestPeriodMs));
}

BOOL CDialog::KillTimer(UINT_PTR id) {
    return m_hWnd == nullptr ? FALSE : StopWindowTimer(id);
}

const MessageMap& CDialog::messageMap() {
    using Map = MessageMapFor<CDialog>;
    static const MessageMap map{&CWnd::messageMap(),
                                {
                                    Map::OnCommand(IDOK, &CDialog::OnOK),
                                    Map::OnCommand(IDCANCEL, &CDialog::OnCancel),
                                }};
    return map;
}

const MessageMap* CDialog::GetMessageMap() const {
    return &messageMap();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Succeeded();
}

CWnd* CDialog::GetDlgItem(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second.get();
}

void CDialog::FailSetTimerForTesting(bool fail) {
    s_failSetTimer = fail;
}

void CDialog::SpeedUpTimersForTesting(UINT factor) {
    s_timerSpeedUp = std::max(1U, factor);
}
