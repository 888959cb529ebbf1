#include "framework/message_box.h"

#include "framework/platform.h"
#include "framework/win32/text.h"

namespace {

class OnScreenPresenter final : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        // The box runs the thread's messages while it waits, so the owner's timers
        // keep ticking.
        return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
    }
};

} // namespace

MessageBoxPresenter& OnScreenMessageBoxes() {
    static OnScreenPresenter onScreen;
    return onScreen;
}
