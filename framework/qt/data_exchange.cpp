#include "framework/data_exchange.h"

#include "framework/dialog.h"
#include "framework/win_app.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <string>

namespace {

template <class Widget> Widget* ControlOf(CDataExchange* pDX, int id) {
    if (!pDX->Succeeded()) {
        return nullptr;
    }
    const CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    return item == nullptr ? nullptr : qobject_cast<Widget*>(item->GetSafeHwnd());
}

void ShowText(QLineEdit* edit, const CString& text) {
    // Like a window text, the shown text ends at the first NUL byte.
    const QString shown = QString::fromLatin1(text.c_str());
    // Setting an unchanged text would only lay it out and paint it again; what
    // the copy does show of it is a field with no selection, scrolled to its start.
    if (edit->text() == shown) {
        edit->deselect();
    } else {
        edit->setText(shown);
    }
    edit->setCursorPosition(0);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    auto* edit = ControlOf<QLineEdit>(pDX, id);
    if (edit == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = edit->text().toLatin1().toStdString();
    } else {
        ShowText(edit, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    auto* edit = ControlOf<QLineEdit>(pDX, id);
    if (edit == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        ShowText(edit, std::to_string(value));
        return;
    }
    const std::optional<int> parsed = ParseFieldInteger(edit->text().toLatin1().toStdString());
    if (!parsed) {
        AfxMessageBox("Please enter an integer.");
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    auto* box = ControlOf<QAbstractButton>(pDX, id);
    if (box == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = box->isChecked() ? 1 : 0;
    } else {
        box->setChecked(value == 1);
    }
}
