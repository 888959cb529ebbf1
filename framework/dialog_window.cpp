#include "framework/dialog_window.h"

#include "framework/dialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPushButton>

DialogWindow::DialogWindow(CDialog& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner) {}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return;
    case Qt::Key_Escape:
        m_owner.SendMessage(WM_COMMAND, IDCANCEL);
        return;
    case Qt::Key_F1:
        if (modifiers == Qt::NoModifier) {
            m_owner.SendMessage(WM_COMMAND, ID_HELP);
            return;
        }
        break;
    case Qt::Key_F4:
        if (modifiers == Qt::AltModifier) {
            m_owner.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
            return;
        }
        break;
    case Qt::Key_Space:
        if (IsWindowMenuKey(*event)) {
            OpenWindowMenu();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Qt gives keys to the focused control first, and a button, box or edit field
// would take Alt+Space as a plain Space; the window menu's key never reaches one.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && IsWindowMenuKey(*static_cast<QKeyEvent*>(event))) {
        OpenWindowMenu();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool DialogWindow::IsWindowMenuKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Space &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

void DialogWindow::OpenWindowMenu() {
    m_owner.ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
}

// Enter clicks the focused push button, else the default one; with neither it is
// the OK command.
void DialogWindow::PressEnter() {
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            button->click();
            return;
        }
    }
    m_owner.SendMessage(WM_COMMAND, IDOK);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The dialog decides whether and how it ends; the close box only asks.
    event->ignore();
    m_owner.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void DialogWindow::timerEvent(QTimerEvent* event) {
    m_owner.OnQtTimer(event->timerId());
}

void DialogWindow::paintEvent(QPaintEvent*) {
    m_owner.SendMessage(WM_PAINT);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    m_owner.ShowSystemMenu(event->globalPos());
}
