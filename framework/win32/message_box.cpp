#include "framework/platform.h"
#include "framework/win32/text.h"

int ShowOnScreenMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    // The box runs the thread's messages while it waits, so the owner's timers
    // keep ticking.
    return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
}
