/*
 * Converts between byte strings and wide strings one character at a time, and reads and sets
 * window texts through those conversions.
 */
#include "framework/win32/text.h"

#include <vector>

std::wstring Widen(std::string_view text) {
    // Like a window text, the text ends at its first NUL byte.
    text = text.substr(0, text.find('\0'));
    std::wstring wide(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through unsigned char keeps 0xE9 as U+00E9; a signed char would be sign-extended
        // to 0xFFE9.
        wide[i] = static_cast<unsigned char>(text[i]);
    }
    return wide;
}

CString Narrow(std::wstring_view text) {
    CString narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        narrow[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    }
    return narrow;
}

CString WindowText(HWND window, int limit) {
    // One extra place for the terminating NUL, which GetWindowTextW counts in its size: a limit of
    // 31 needs 32.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(limit) + 1, L'\0');
    const int length = GetWindowTextW(window, buffer.data(), limit + 1);
    return Narrow(std::wstring_view(buffer.data(), static_cast<std::size_t>(length)));
}

void SetWindowTextIfChanged(HWND window, const CString& text) {
    const std::wstring wanted = Widen(text);
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, buffer.data(), length + 1);
    if (std::wstring_view(buffer.data()) != wanted) {
        SetWindowTextW(window, wanted.c_str());
    }
}
