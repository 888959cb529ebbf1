#include "framework/platform.h"

#include <QMessageBox>

int ShowOnScreenMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    const QMessageBox::Icon icon =
        (type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // exec() runs a nested event loop, so the owner's timers keep ticking.
    box.exec();
    return IDOK;
}
