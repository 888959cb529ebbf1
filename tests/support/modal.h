#pragma once

#include "framework/dialog.h"
#include "support/dialog_screen.h"

#include <QLineEdit>
#include <QWidget>

// The Qt widget behind a dialog's control, for what only Qt tests look at.
template <class Widget> Widget* ControlWidget(const CDialog& dialog, int id) {
    const CWnd* item = dialog.GetDlgItem(id);
    return item == nullptr ? nullptr : qobject_cast<Widget*>(item->GetSafeHwnd());
}

inline QString FieldText(const CDialog& dialog, int id) {
    return ControlWidget<QLineEdit>(dialog, id)->text();
}
