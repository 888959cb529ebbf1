#include "framework/message_box.h"

#include "framework/win32/text.h"

#include <utility>

namespace {

class OnScreenPresenter final : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        // The box runs the thread's messages while it waits, so the owner's timers
        // keep ticking.
        return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
    }
};

MessageBoxPresenter* g_presenter = nullptr;

} // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return std::exchange(g_presenter, presenter);
}

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    static OnScreenPresenter onScreen;
    MessageBoxPresenter& presenter = g_presenter != nullptr ? *g_presenter : onScreen;
    return presenter.Show(owner, text, caption, type);
}
