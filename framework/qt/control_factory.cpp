/*
 * Turns one control template into a Qt widget. CreateControl picks a builder by the control's
 * kind, then applies what the kinds share: the focus policy and the accessible name. The widget
 * belongs to its parent, which deletes it. The focus policy set here also decides whether
 * DialogWindow::Build puts the widget in its tab order.
 */
#include "framework/qt/control_factory.h"

#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace {

QString TextOf(const ControlTemplate& control) {
    return QString::fromLatin1(control.text);
}

// True when at least one of the given bits is set, so a combined mask would not require them all.
bool Has(const ControlTemplate& control, unsigned style) {
    return (control.style & style) != 0;
}

QWidget* CreatePushButton(const ControlTemplate& control, QWidget* parent) {
    auto* button = new QPushButton(TextOf(control), parent);
    // Only a template's default push button answers Enter from elsewhere.
    button->setAutoDefault(false);
    // DialogWindow::PressEnter searches for this flag when no push button has the focus.
    button->setDefault(control.kind == ControlKind::DefPushButton);
    return button;
}

// The template's text is not used: a field starts empty and is filled later through the dialog's
// data exchange.
QWidget* CreateEdit(const ControlTemplate& control, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    if (Has(control, ControlStyle::ReadOnly)) {
        edit->setReadOnly(true);
        // A field the user cannot type into looks like the dialog, not like paper.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    edit->setFrame(Has(control, ControlStyle::Border));
    edit->setAlignment(Has(control, ControlStyle::CenterText) ? Qt::AlignCenter
                                                              : Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}

QWidget* CreateLabel(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(TextOf(control), parent);
    // Without this, Qt would guess the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* CreateIconLabel(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(parent);
    // An icon that cannot be found leaves an empty label, so the control still exists as a dialog
    // item.
    if (HICON icon = AfxLoadIcon(control.iconId)) {
        label->setPixmap(QPixmap::fromImage(icon->large));
    }
    return label;
}

QWidget* CreateGroupBox(const ControlTemplate& control, QWidget* parent) {
    auto* group = new QGroupBox(TextOf(control), parent);
    group->setAlignment(Has(control, ControlStyle::CenterText) ? Qt::AlignHCenter : Qt::AlignLeft);
    // A group box only frames its neighbours; it must not cover them.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QWidget* CreateWidget(const ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return CreatePushButton(control, parent);
    case ControlKind::Edit:
        return CreateEdit(control, parent);
    case ControlKind::IconLabel:
        return CreateIconLabel(control, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(TextOf(control), parent);
    case ControlKind::GroupBox:
        return CreateGroupBox(control, parent);
    case ControlKind::Label:
        // Labels leave the switch to share the return below it, which also catches a kind that has
        // no case.
        break;
    }
    return CreateLabel(control, parent);
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton ||
           kind == ControlKind::Edit || kind == ControlKind::CheckBox;
}

} // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent) {
    QWidget* widget = CreateWidget(control, parent);
    if (TakesFocus(control.kind)) {
        // Without the tab stop style a control refuses focus from clicks as well as from Tab, so
        // clicking such a button leaves the focus where it was.
        widget->setFocusPolicy(Has(control, ControlStyle::TabStop) ? Qt::StrongFocus : Qt::NoFocus);
    }
    // A null name leaves the widget's accessible name unset.
    if (control.accessibleName != nullptr) {
        widget->setAccessibleName(QString::fromLatin1(control.accessibleName));
    }
    return widget;
}
