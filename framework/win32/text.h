#pragma once

#include "framework/win_types.h"

#include <string>
#include <string_view>

// Our texts are bytes shown one byte to one character (Latin-1); the system's
// wide calls take them as the same characters, whatever the ANSI code page.
std::wstring Widen(std::string_view text);
// Characters beyond Latin-1 cannot be typed into our fields' bytes; they become '?'.
CString Narrow(std::wstring_view text);

// A window's text, at most `limit` characters of it.
CString WindowText(HWND window, int limit);
// Leaves a window that already shows the text alone, so it does not flicker.
void SetWindowTextIfChanged(HWND window, const CString& text);
