#include "framework/message_box.h"

#include "framework/platform.h"

#include <QMessageBox>

namespace {

class OnScreenPresenter final : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        const QMessageBox::Icon icon =
            (type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon;
        QMessageBox box(icon, QString::fromLatin1(caption.c_str()),
                        QString::fromLatin1(text.c_str()), QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        // exec() runs a nested event loop, so the owner's timers keep ticking.
        box.exec();
        return IDOK;
    }
};

} // namespace

MessageBoxPresenter& OnScreenMessageBoxes() {
    static OnScreenPresenter onScreen;
    return onScreen;
}
