/*
 * Moves values between a dialog's controls and its variables, one call per control, with
 * m_bSaveAndValidate choosing the direction: from control to variable when it is set. Each
 * exchange starts at ControlOf and does nothing when that gives null.
 */
#include "framework/data_exchange.h"

#include "framework/dialog.h"
#include "framework/win32/text.h"
#include "framework/win_app.h"

#include <string>

namespace {

// What the integer exchange reads of a field, as ParseFieldInteger judges it.
constexpr int kFieldTextLimit = 31;

HWND ControlOf(CDataExchange* pDX, int id) {
    // Once one exchange has failed, the later ones are skipped, so the focus stays on the field
    // that failed.
    if (!pDX->Succeeded()) {
        return nullptr;
    }
    const CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    return item == nullptr ? nullptr : item->GetSafeHwnd();
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND edit = ControlOf(pDX, id);
    if (edit == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(edit, GetWindowTextLengthW(edit));
    } else {
        SetWindowTextIfChanged(edit, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    HWND edit = ControlOf(pDX, id);
    if (edit == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        SetWindowTextIfChanged(edit, std::to_string(value));
        return;
    }
    // Only the first 31 characters are read and judged.
    const std::optional<int> parsed = ParseFieldInteger(WindowText(edit, kFieldTextLimit));
    if (!parsed) {
        AfxMessageBox("Please enter an integer.");
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        // The variable keeps its old value on this path.
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    HWND box = ControlOf(pDX, id);
    if (box == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        // Any state but BST_CHECKED reads as 0; the other way, only 1 checks the box, so a 2 would
        // clear it.
        value = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    } else {
        SendMessageW(box, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}
