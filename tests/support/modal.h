#pragma once

#include "framework/dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs the dialog modally and calls whileOpen once its loop runs. A dialog that
// whileOpen left open is cancelled, so a failed expectation cannot hang a test.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    QTimer::singleShot(0, [&dialog, whileOpen] {
        whileOpen();
        if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible()) {
            dialog.EndDialog(IDCANCEL);
        }
    });
    return dialog.DoModal();
}

template <class Widget> Widget* ControlWidget(const CDialog& dialog, int id) {
    const CWnd* item = dialog.GetDlgItem(id);
    return item == nullptr ? nullptr : qobject_cast<Widget*>(item->GetSafeHwnd());
}

inline void ClickButton(const CDialog& dialog, int id) {
    ControlWidget<QAbstractButton>(dialog, id)->click();
}

inline QString FieldText(const CDialog& dialog, int id) {
    return ControlWidget<QLineEdit>(dialog, id)->text();
}
