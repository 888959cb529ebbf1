#pragma once

// The types, handles, message numbers and command values our dialog framework
// speaks. On Windows they are the system's own, from its <windows.h>; elsewhere
// they are declared here with the values programs written for it expect, and a
// handle is the Qt object that plays the part.

#include <string>

#ifdef _WIN32

#include <windows.h>

#else

#include <cstdint>

class QMenu;
class QPainter;
class QWidget;
struct Icon;

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using HWND = QWidget*;
using HMENU = QMenu*;
using HDC = QPainter*;
// An icon resource as loaded: its images at the large and the small system size.
using HICON = const Icon*;
using HCURSOR = const Icon*;

constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;

constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_SEPARATOR = 0x00000800;

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

int GetSystemMetrics(int index);

#endif

// Texts are byte strings; controls show them one byte to one character (Latin-1).
using CString = std::string;

constexpr UINT ID_HELP = 0xE146;

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
