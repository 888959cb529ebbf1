#include "framework/data_exchange.h"

#include "framework/dialog.h"
#include "framework/platform.h"
#include "framework/win_app.h"

#include <string>

namespace {

// The control the exchange copies to or from; null once the copy has stopped,
// or when the dialog has no control of that number and kind.
HWND ControlOf(CDataExchange* pDX, int id, HWND (*ofKind)(const CWnd&)) {
    if (!pDX->Succeeded()) {
        return nullptr;
    }
    const CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    return item == nullptr ? nullptr : ofKind(*item);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND field = ControlOf(pDX, id, EditFieldOf);
    if (field == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = EditFieldText(field);
    } else {
        ShowEditFieldText(field, value);
    }
}

// A field that holds no integer keeps the focus, its text selected to be typed
// over, and the copy stops there.
void DDX_Text(CDataExchange* pDX, int id, int& value) {
    HWND field = ControlOf(pDX, id, EditFieldOf);
    if (field == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        ShowEditFieldText(field, std::to_string(value));
        return;
    }
    const std::optional<int> parsed = ParseFieldInteger(EditFieldText(field));
    if (!parsed) {
        AfxMessageBox("Please enter an integer.");
        FocusEditFieldText(field);
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    HWND box = ControlOf(pDX, id, CheckBoxOf);
    if (box == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = IsBoxChecked(box) ? 1 : 0;
    } else {
        SetBoxChecked(box, value == 1);
    }
}
