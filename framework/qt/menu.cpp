/*
 * Wraps a QMenu, deleting it only when this object created it.
 */
#include "framework/menu.h"

#include <QAction>
#include <QMenu>

CMenu::CMenu() : m_hMenu(new QMenu), m_owned(true) {}

CMenu::CMenu(HMENU attached) : m_hMenu(attached), m_owned(false) {}

CMenu::~CMenu() {
    if (m_owned) {
        delete m_hMenu;
    }
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    if ((flags & MF_SEPARATOR) != 0) {
        m_hMenu->addSeparator();
        return TRUE;
    }
    QAction* action = m_hMenu->addAction(QString::fromLatin1(text != nullptr ? text : ""));
    // The command number travels with the action, for TrackPopupMenu to read back.
    action->setData(QVariant::fromValue<qulonglong>(id));
    return TRUE;
}

UINT_PTR CMenu::TrackPopupMenu(int screenX, int screenY, HWND) {
    const QAction* chosen = m_hMenu->exec(QPoint(screenX, screenY));
    // An item added with id 0 cannot be told from no choice.
    return chosen == nullptr ? 0 : static_cast<UINT_PTR>(chosen->data().toULongLong());
}
