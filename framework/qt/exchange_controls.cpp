#include "framework/platform.h"
#include "framework/wnd.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

QLineEdit& Field(HWND field) {
    return *static_cast<QLineEdit*>(field);
}

QAbstractButton& Box(HWND box) {
    return *static_cast<QAbstractButton*>(box);
}

} // namespace

HWND EditFieldOf(const CWnd& item) {
    return qobject_cast<QLineEdit*>(item.GetSafeHwnd());
}

HWND CheckBoxOf(const CWnd& item) {
    return qobject_cast<QAbstractButton*>(item.GetSafeHwnd());
}

CString EditFieldText(HWND field) {
    return Field(field).text().toLatin1().toStdString();
}

void ShowEditFieldText(HWND field, const CString& text) {
    QLineEdit& edit = Field(field);
    // Like a window text, the shown text ends at the first NUL byte.
    const QString shown = QString::fromLatin1(text.c_str());
    // Setting an unchanged text would only lay it out and paint it again; what
    // the copy does show of it is a field with no selection, scrolled to its start.
    if (edit.text() == shown) {
        edit.deselect();
    } else {
        edit.setText(shown);
    }
    edit.setCursorPosition(0);
}

void FocusEditFieldText(HWND field) {
    Field(field).setFocus(Qt::OtherFocusReason);
    Field(field).selectAll();
}

bool IsBoxChecked(HWND box) {
    return Box(box).isChecked();
}

void SetBoxChecked(HWND box, bool checked) {
    Box(box).setChecked(checked);
}
