/*
 * Wraps a menu handle and remembers whether it created the menu, so the destructor destroys its
 * own menus and leaves attached ones alone.
 */
#include "framework/menu.h"

#include "framework/win32/text.h"

CMenu::CMenu() : m_hMenu(CreatePopupMenu()), m_owned(true) {}

CMenu::CMenu(HMENU attached) : m_hMenu(attached), m_owned(false) {}

CMenu::~CMenu() {
    if (m_owned) {
        DestroyMenu(m_hMenu);
    }
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    const std::wstring wide = Widen(text != nullptr ? text : "");
    return ::AppendMenuW(m_hMenu, flags, id, (flags & MF_SEPARATOR) != 0 ? nullptr : wide.c_str());
}

UINT_PTR CMenu::TrackPopupMenu(int screenX, int screenY, HWND owner) {
    // TPM_RETURNCMD makes the call return the chosen item's id, or 0 when nothing was chosen.
    return static_cast<UINT_PTR>(::TrackPopupMenu(m_hMenu, TPM_RETURNCMD | TPM_NONOTIFY, screenX,
                                                  screenY, 0, owner, nullptr));
}
