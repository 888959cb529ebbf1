#pragma once

#include "framework/win_types.h"

#include <memory>

class QMenu;
class QPoint;

// A popup menu whose items carry command numbers.
class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);

    // Shows the menu and returns the chosen item's command, 0 when none was chosen.
    UINT_PTR TrackPopupMenu(const QPoint& globalPos);

    QMenu* GetQMenu() const { return m_menu.get(); }

private:
    std::unique_ptr<QMenu> m_menu;
};
