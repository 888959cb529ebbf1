/*
 * Operates an open dialog and reads its state through the Qt widgets behind it, so that tests can
 * name a control by its id. RunModal starts the dialog and runs the test's steps from its event
 * loop; functions that take a control id expect to be called while its widget exists. The control
 * is cast to the Qt class that has the wanted property, and texts leave as Latin-1 bytes.
 */
#include "support/dialog_screen.h"

#include "framework/menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

namespace {

// Null when the control is not a Widget. ControlText uses that to choose between two classes;
// elsewhere the id has to name a control of the class asked for.
template <class Widget> Widget* Control(const CDialog& dialog, int id) {
    return qobject_cast<Widget*>(ControlWindow(dialog, id));
}

// One byte for each character: a degree sign becomes the single byte 0xB0. A character outside
// Latin-1 is lost.
std::string Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

} // namespace

INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    // The zero timer fires once events are processed, so the steps run inside DoModal below and
    // not before it.
    QTimer::singleShot(0, [&dialog, whileOpen] {
        whileOpen();
        // The steps may have ended the dialog themselves, and then their result stands. One still
        // on screen is cancelled, so that DoModal returns.
        if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible()) {
            dialog.EndDialog(IDCANCEL);
        }
    });
    return dialog.DoModal();
}

void ProcessPendingEvents() {
    QApplication::processEvents();
}

std::string ControlText(const CDialog& dialog, int id) {
    if (const auto* field = Control<QLineEdit>(dialog, id)) {
        return Bytes(field->text());
    }
    return Bytes(Control<QAbstractButton>(dialog, id)->text());
}

void TypeText(const CDialog& dialog, int id, const std::string& text) {
    Control<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
}

std::string SelectedText(const CDialog& dialog, int id) {
    return Bytes(Control<QLineEdit>(dialog, id)->selectedText());
}

bool ReadOnly(const CDialog& dialog, int id) {
    return Control<QLineEdit>(dialog, id)->isReadOnly();
}

bool Enabled(const CDialog& dialog, int id) {
    return ControlWindow(dialog, id)->isEnabled();
}

bool Checked(const CDialog& dialog, int id) {
    return Control<QAbstractButton>(dialog, id)->isChecked();
}

void Check(const CDialog& dialog, int id, bool checked) {
    // setChecked emits toggled but not clicked, unlike ClickButton.
    Control<QAbstractButton>(dialog, id)->setChecked(checked);
}

void ClickButton(const CDialog& dialog, int id) {
    Control<QAbstractButton>(dialog, id)->click();
}

std::string WindowTitle(const CDialog& dialog) {
    return Bytes(dialog.GetSafeHwnd()->windowTitle());
}

bool Shown(const CDialog& dialog) {
    return dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible();
}

HWND FocusedWindow(const CDialog& dialog) {
    // The dialog's own record of its focus, which holds even while its window is not the active
    // one.
    return dialog.GetSafeHwnd()->focusWidget();
}

void Focus(const CDialog& dialog, int id) {
    ControlWindow(dialog, id)->setFocus();
}

void PressKey(const CDialog& dialog, Key key) {
    QWidget* focused = FocusedWindow(dialog);
    switch (key) {
    case Key::Return:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case Key::KeypadEnter:
        QTest::keyClick(focused, Qt::Key_Enter);
        break;
    case Key::Escape:
        QTest::keyClick(focused, Qt::Key_Escape);
        break;
    case Key::AltF4:
        QTest::keyClick(focused, Qt::Key_F4, Qt::AltModifier);
        break;
    }
}

void CloseFromTitleBar(const CDialog& dialog) {
    dialog.GetSafeHwnd()->close();
}

std::vector<CRect> ControlPlaces(const CDialog& dialog) {
    std::vector<CRect> places;
    for (const QWidget* control :
         dialog.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own has its geometry in screen coordinates, not in the
        // dialog's.
        if (!control->isWindow()) {
            // The far edges come from the size because QRect::right() is one less: a control at 10
            // that is 50 wide ends at 60, where right() says 59.
            const QRect place = control->geometry();
            places.push_back({place.left(), place.top(), place.left() + place.width(),
                              place.top() + place.height()});
        }
    }
    return places;
}

HWND NextInTabOrder(const CDialog&, HWND from) {
    return from->nextInFocusChain();
}

std::vector<MenuEntry> WindowMenu(CDialog& dialog) {
    std::vector<MenuEntry> entries;
    for (const QAction* action : dialog.GetSystemMenu(FALSE)->GetSafeHmenu()->actions()) {
        // Separators get an entry too, so that positions in the result match those in the menu.
        entries.push_back(
            {action->isSeparator(), action->data().toULongLong(), Bytes(action->text())});
    }
    return entries;
}

std::vector<ShownText> Labels(const CDialog& dialog) {
    std::vector<ShownText> labels;
    for (const QLabel* label : dialog.GetSafeHwnd()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            labels.push_back({Bytes(label->text()),
                              label->fontMetrics().horizontalAdvance(label->text()),
                              label->contentsRect().width()});
        }
    }
    return labels;
}

ShownText FieldRoom(const CDialog& dialog, int id) {
    const QLineEdit* field = Control<QLineEdit>(dialog, id);
    QStyleOptionFrame frame;
    frame.initFrom(field);
    frame.rect = field->rect();
    // The style takes this width off the contents rectangle, so a field without a frame must pass
    // zero.
    frame.lineWidth = field->hasFrame()
                          ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field)
                          : 0;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field);
    // A line edit keeps a margin of two pixels each side of its text.
    constexpr int kSideMargin = 2;
    const QMargins margins = field->textMargins();
    // With contents 100 pixels wide and no text margins, 100 - 2 * 2 leaves 96 for the text.
    return {Bytes(field->text()), field->fontMetrics().horizontalAdvance(field->text()),
            contents.width() - margins.left() - margins.right() - 2 * kSideMargin};
}
