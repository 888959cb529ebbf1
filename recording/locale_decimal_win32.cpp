#include "recording/locale_decimal.h"

#include <windows.h>

// The C run time knows only the C locale's point: the user's is the system's.
char LocaleDecimalPoint() {
    wchar_t decimal[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    return length == 2 && decimal[0] < 0x100 ? static_cast<char>(decimal[0]) : '\x80';
}
