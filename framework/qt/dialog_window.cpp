#include "framework/qt/dialog_window.h"

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/qt/control_factory.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <chrono>

DialogWindow::DialogWindow(CDialog& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner) {}

void DialogWindow::Build(const DialogTemplate& dialogTemplate) {
    setWindowTitle(QString::fromLatin1(dialogTemplate.caption));

    QFont font(QString::fromLatin1(dialogTemplate.fontFace), dialogTemplate.pointSize);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    m_units = DialogUnits::ForFont(this->font());
    const CRect size = m_units.Map(CRect{0, 0, dialogTemplate.cx, dialogTemplate.cy});
    setFixedSize(size.Width(), size.Height());

    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, this);
        const CRect rect = m_units.Map(
            CRect{control.x, control.y, control.x + control.cx, control.y + control.cy});
        widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        widget->installEventFilter(this);
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (!m_tabOrder.empty()) {
                QWidget::setTabOrder(m_tabOrder.back(), widget);
            }
            m_tabOrder.push_back(widget);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && control.kind != ControlKind::CheckBox) {
            const auto id = static_cast<UINT>(control.id);
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, id] { m_owner.SendMessage(WM_COMMAND, id); });
        }
        if (control.id != IDC_STATIC) {
            m_owner.m_items[control.id] = std::make_unique<CWnd>(widget);
        }
    }
}

void DialogWindow::Center() {
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner != nullptr) {
        area = owner->geometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect frame = geometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void DialogWindow::FocusFirstTabStop() {
    for (QWidget* widget : m_tabOrder) {
        if (widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::ShowSystemMenu(const QPoint& globalPos) {
    if (const UINT_PTR command =
            m_owner.m_systemMenu->TrackPopupMenu(globalPos.x(), globalPos.y(), this)) {
        m_owner.SendMessage(WM_SYSCOMMAND, command);
    }
}

UINT_PTR DialogWindow::SetTimer(UINT_PTR id, UINT periodMs) {
    KillTimer(id);
    // Qt's default coarse timers may fire up to 5 % early.
    const int qtTimerId = startTimer(std::chrono::milliseconds(periodMs), Qt::PreciseTimer);
    if (qtTimerId == 0) {
        return 0;
    }
    m_timers[id] = WindowTimer{qtTimerId, ++m_timerSerial, false};
    return id;
}

BOOL DialogWindow::KillTimer(UINT_PTR id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return FALSE;
    }
    killTimer(found->second.qtTimerId);
    m_timers.erase(found);
    return TRUE;
}

// Qt delivers no further event of a timer while one is being handled, so a box
// that a tick's handler opened would stop the ticks until it closed. The handler
// runs from the event loop instead, where the box's own loop sees the next ticks.
// One tick of a timer waits at a time, as the system coalesces its timer messages.
void DialogWindow::timerEvent(QTimerEvent* event) {
    const auto found = std::ranges::find(m_timers, event->timerId(),
                                         [](const auto& entry) { return entry.second.qtTimerId; });
    if (found == m_timers.end() || found->second.tickQueued) {
        return;
    }
    found->second.tickQueued = true;
    QMetaObject::invokeMethod(
        this, [this, id = found->first, serial = found->second.serial] { DeliverTick(id, serial); },
        Qt::QueuedConnection);
}

// A tick of a timer killed or set anew since it was queued is dropped.
void DialogWindow::DeliverTick(UINT_PTR id, std::uint64_t serial) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end() || found->second.serial != serial) {
        return;
    }
    found->second.tickQueued = false;
    m_owner.SendMessage(WM_TIMER, id);
}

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
    ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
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

void DialogWindow::paintEvent(QPaintEvent*) {
    m_owner.SendMessage(WM_PAINT);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    ShowSystemMenu(event->globalPos());
}
