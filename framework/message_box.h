#pragma once

#include "framework/win_types.h"

// Every modal message box of a program goes through one presenter, so that tests
// can answer boxes without showing them (and act while one is "open").
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;

    // Shows a modal box and returns the number of the button that closed it.
    virtual int Show(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
};

// Null restores the real, on-screen boxes. Returns the presenter it replaces.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);
