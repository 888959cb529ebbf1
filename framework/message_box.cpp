#include "framework/message_box.h"

#include "framework/platform.h"

#include <utility>

namespace {
MessageBoxPresenter* g_presenter = nullptr;
}

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return std::exchange(g_presenter, presenter);
}

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    MessageBoxPresenter& presenter = g_presenter != nullptr ? *g_presenter : OnScreenMessageBoxes();
    return presenter.Show(owner, text, caption, type);
}
