#pragma once

#include "framework/win_types.h"

// A popup menu whose items carry command numbers.
class CMenu {
public:
    // A new, empty menu of the program's own.
    CMenu();
    // A menu that a window keeps, such as its window menu; it stays the window's.
    explicit CMenu(HMENU attached);
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);

    // Shows the menu at a point of the screen and returns the chosen item's
    // command, 0 when none was chosen.
    UINT_PTR TrackPopupMenu(int screenX, int screenY, HWND owner);

    HMENU GetSafeHmenu() const { return m_hMenu; }

private:
    HMENU m_hMenu;
    bool m_owned;
};
