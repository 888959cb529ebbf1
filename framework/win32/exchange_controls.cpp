#include "framework/platform.h"
#include "framework/win32/text.h"
#include "framework/wnd.h"

// The system tells controls apart only by their window class; the exchange takes
// each item to be the kind of control that its template gave its number.
HWND EditFieldOf(const CWnd& item) {
    return item.GetSafeHwnd();
}

HWND CheckBoxOf(const CWnd& item) {
    return item.GetSafeHwnd();
}

CString EditFieldText(HWND field) {
    return WindowText(field, GetWindowTextLengthW(field));
}

void ShowEditFieldText(HWND field, const CString& text) {
    SetWindowTextIfChanged(field, text);
}

void FocusEditFieldText(HWND field) {
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
}

bool IsBoxChecked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetBoxChecked(HWND box, bool checked) {
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
