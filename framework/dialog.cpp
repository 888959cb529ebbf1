#include "framework/dialog.h"

#include "framework/data_exchange.h"

#include <algorithm>

// What a dialog does the same way on every platform: its message map, the OK and
// cancel handling, the copy between members and controls, and the test seams.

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
