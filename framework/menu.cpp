/*
 * Wraps a Qt menu whose actions carry their command ids as data, so that the chosen id can be
 * handed back.
 */
#include "framework/menu.h"

#include <QAction>
#include <QMenu>

CMenu::CMenu() : m_menu(std::make_unique<QMenu>()) {}

CMenu::~CMenu() = default;

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    if ((flags & MF_SEPARATOR) != 0) {
        m_menu->addSeparator();
        return TRUE;
    }
    QAction* action = m_menu->addAction(QString::fromLatin1(text != nullptr ? text : ""));
    action->setData(QVariant::fromValue<qulonglong>(id));
    return TRUE;
}

UINT_PTR CMenu::TrackPopupMenu(const QPoint& globalPos) {
    const QAction* chosen = m_menu->exec(globalPos);
    // Dismissing the menu gives 0, so 0 cannot serve as a distinguishable command id.
    return chosen == nullptr ? 0 : static_cast<UINT_PTR>(chosen->data().toULongLong());
}
