/*
 * Routes each message box to the presenter installed at the moment of the call, or to the
 * platform's own box when none is installed.
 */
#include "framework/message_box.h"

#include "framework/platform.h"

#include <utility>

namespace {

class OnScreenPresenter final : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        return ShowOnScreenMessageBox(owner, text, caption, type);
    }
};

MessageBoxPresenter* g_presenter = nullptr;

} // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    // The caller keeps ownership of both presenters, so an installed one must live until it is
    // replaced.
    return std::exchange(g_presenter, presenter);
}

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    static OnScreenPresenter onScreen;
    MessageBoxPresenter& presenter = g_presenter != nullptr ? *g_presenter : onScreen;
    return presenter.Show(owner, text, caption, type);
}
