/*
 * Tests the main dialog's window menu, its About box and the icon it paints while minimized, on
 * the Qt widgets themselves. Each dialog test puts its checks in a function that RunModal calls
 * while the dialog is open. Whatever opens a box or menu may not return until that closes, so the
 * helpers queue a zero timer beforehand, which looks at the window from inside its event loop and
 * closes it. The key tests also read the global g_bMeasuring to see whether a measurement was
 * started or stopped.
 */
#include "framework/paint_dc.h"
#include "framework/qt/icon_images.h"
#include "framework/resource_module.h"
#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "res/resource.h"
#include "support/modal.h"
#include "ui/reader_dlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends a system command and reports the caption of the modal box it opened, if
// any, closing that box with Escape.
QString ModalOpenedBy(CReaderDlg& dlg, UINT command) {
    QString opened;
    // Queued before the command, because sending the command does not return while a modal box is
    // open.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The main dialog is modal too, and it is the active one when the command opened nothing.
        if (modal != nullptr && modal != dlg.GetSafeHwnd()) {
            opened = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    dlg.SendMessage(WM_SYSCOMMAND, command);
    // When no box opened, the timer is still waiting. It has to fire here, while the locals it
    // refers to exist.
    QApplication::processEvents();
    return opened;
}

// Linux window managers keep their menus to themselves: the dialog's own offers
// Close alone before the reader's entries.
TEST(SystemMenu, OffersOnlyCloseBeforeTheReadersEntries) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const QList<QAction*> actions = dlg.GetSystemMenu(FALSE)->GetSafeHmenu()->actions();
        // Close and two more entries. The assertion leaves the function on another count, so the
        // index below stays in range.
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->data().toULongLong(), SC_CLOSE);
    });
}

TEST(SystemMenu, CommandsSixteenToThirtyOneOpenTheAboutBox) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        // Windows keeps the low four bits of a system command for itself, so sixteen values count
        // as one command: 0x1F & 0xFFF0 is 0x10. The neighbours 0x20 and 0x0F below check both
        // ends of the range.
        for (UINT command = 0x10; command <= 0x1F; ++command) {
            EXPECT_EQ(ModalOpenedBy(dlg, command), "About TeskVarnol_USB_reader") << command;
        }
        EXPECT_EQ(ModalOpenedBy(dlg, 0x20), "");
        EXPECT_EQ(ModalOpenedBy(dlg, 0x0F), "");
    });
}

TEST(SystemMenu, OtherCommandsKeepTheirDefaultEffect) {
    CReaderDlg dlg;
    const INT_PTR result = RunModal(dlg, [&] {
        EXPECT_EQ(ModalOpenedBy(dlg, SC_MINIMIZE), "");
        EXPECT_TRUE(dlg.IsIconic());
        EXPECT_EQ(ModalOpenedBy(dlg, SC_RESTORE), "");
        EXPECT_FALSE(dlg.IsIconic());
        // Close comes last because it ends the dialog that the earlier commands need.
        EXPECT_EQ(ModalOpenedBy(dlg, SC_CLOSE), "");
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Counts every click, toggle and text change of the dialog's controls.
class ControlActivity {
public:
    explicit ControlActivity(const CDialog& dlg) {
        for (QAbstractButton* button : dlg.GetSafeHwnd()->findChildren<QAbstractButton*>()) {
            // Counts pressed, not clicked, so that a key going down on a button shows even when no
            // click follows.
            QObject::connect(button, &QAbstractButton::pressed, [this] { ++count; });
            QObject::connect(button, &QAbstractButton::toggled, [this] { ++count; });
        }
        for (QLineEdit* field : dlg.GetSafeHwnd()->findChildren<QLineEdit*>()) {
            QObject::connect(field, &QLineEdit::textChanged, [this] { ++count; });
            // Catches a key that merely moves or drops the selection and leaves the text as it
            // was.
            QObject::connect(field, &QLineEdit::selectionChanged, [this] { ++count; });
        }
    }
    int count = 0;
};

// Presses a key on the focused control; true when it opened the window menu,
// which is then closed without a choice.
bool KeyOpensWindowMenu(const CDialog& dlg, Qt::KeyboardModifiers modifiers) {
    bool opened = false;
    // Queued before the key, in case the open menu holds the key call in an event loop of its own.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    QTest::keyClick(dlg.GetSafeHwnd()->focusWidget(), Qt::Key_Space, modifiers);
    // Lets the timer fire when the key opened nothing, before the flag it writes to goes out of
    // scope.
    QApplication::processEvents();
    return opened;
}

struct FocusCase {
    const char* name;
    int focused;
    // Whether Start is clicked before the control takes the focus, as for Stop and Rec; the test
    // requires the control to be enabled by then.
    bool running;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of its raw
// bytes.
void PrintTo(const FocusCase& focusCase, std::ostream* os) {
    *os << focusCase.name;
}

class WindowMenuKey : public ::testing::TestWithParam<FocusCase> {};

TEST_P(WindowMenuKey, OpensTheMenuAndReachesNoControl) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        if (GetParam().running) {
            ClickButton(dlg, IDC_START);
        }
        CWnd* focused = dlg.GetDlgItem(GetParam().focused);
        ASSERT_TRUE(focused->GetSafeHwnd()->isEnabled());
        focused->GetSafeHwnd()->setFocus();
        // Without the focus on the intended control, the checks below would say nothing about it.
        ASSERT_EQ(dlg.GetSafeHwnd()->focusWidget(), focused->GetSafeHwnd());
        // Compared with itself later, since the value depends on whether the case clicked Start.
        const int measuring = g_bMeasuring;
        // Made after the click on Start and the change of focus, so that neither is counted.
        const ControlActivity activity(dlg);

        EXPECT_TRUE(KeyOpensWindowMenu(dlg, Qt::AltModifier));
        EXPECT_EQ(activity.count, 0);
        EXPECT_EQ(g_bMeasuring, measuring);
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
}

// The last argument puts the case's name into the test's, as in
// FocusedControls/WindowMenuKey.OpensTheMenuAndReachesNoControl/Stop.
INSTANTIATE_TEST_SUITE_P(FocusedControls, WindowMenuKey,
                         ::testing::Values(FocusCase{"Start", IDC_START, false},
                                           FocusCase{"Stop", IDC_STOP, true},
                                           FocusCase{"Exit", IDC_EXIT, false},
                                           FocusCase{"Rec", IDC_REC, true},
                                           FocusCase{"Heartbeat", IDC_HEARTBEAT, false},
                                           FocusCase{"IntervalField", IDC_INTERVAL, false},
                                           FocusCase{"ReadOnlyField", IDC_TEMP_C, false}),
                         [](const auto& info) { return info.param.name; });

// The counterpart to the test above: the same key without Alt must reach the button and start a
// measurement.
TEST(WindowMenuKey, SpaceAloneStillPressesTheFocusedButton) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        dlg.GetDlgItem(IDC_START)->GetSafeHwnd()->setFocus();
        EXPECT_FALSE(KeyOpensWindowMenu(dlg, Qt::NoModifier));
        EXPECT_EQ(g_bMeasuring, 1);
    });
}

TEST(AboutBox, IsOwnedByTheMainDialogAndEndsWithItsDefaultButton) {
    CReaderDlg dlg;
    AfxGetApp()->m_pMainWnd = &dlg;
    RunModal(dlg, [&] {
        // Fires in the event loop of the About box, which the command below opens; its Return key
        // then closes the box.
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            ASSERT_NE(about, dlg.GetSafeHwnd());
            EXPECT_EQ(about->parentWidget(), dlg.GetSafeHwnd());
            QStringList texts;
            for (const QLabel* label : about->findChildren<QLabel*>()) {
                texts << label->text();
            }
            EXPECT_TRUE(texts.contains("TeskVarnol_USB_reader V2019"));
            const auto buttons = about->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_TRUE(buttons[0]->isDefault());
            // Enter, wherever the focus is, presses the default button.
            QTest::keyClick(about, Qt::Key_Return);
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUT);
        // Reached once the box has closed, when the main dialog is the active modal window again.
        EXPECT_EQ(QApplication::activeModalWidget(), dlg.GetSafeHwnd());
    });
}

// What the minimized dialog paints of itself: its background and the icon.
QImage PaintedWhileMinimized(CReaderDlg& dlg, int width, int height) {
    dlg.GetSafeHwnd()->setFixedSize(width, height);
    dlg.GetSafeHwnd()->setWindowState(Qt::WindowMinimized);
    QImage painted(width, height, QImage::Format_ARGB32);
    // DrawWindowBackground without DrawChildren leaves the controls out of the picture.
    dlg.GetSafeHwnd()->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return painted;
}

// The picture to compare with: the dialog's window colour and the large icon with its top left
// corner at x, y. Size and format match those of the painted image.
QImage BackgroundWithIcon(const CReaderDlg& dlg, int width, int height, int x, int y) {
    QImage expected(width, height, QImage::Format_ARGB32);
    expected.fill(dlg.GetSafeHwnd()->palette().window().color());
    QPainter painter(&expected);
    painter.drawImage(x, y, dlg.m_hIcon->large);
    return expected;
}

TEST(MinimizedIcon, IsDrawnCentredWithDivisionTruncatingTowardZero) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(PaintedWhileMinimized(dlg, 40, 40), BackgroundWithIcon(dlg, 40, 40, 4, 4));
        // At 30 pixels the icon is expected at 0; a negative half rounded down would put it at -1.
        EXPECT_EQ(PaintedWhileMinimized(dlg, 30, 30), BackgroundWithIcon(dlg, 30, 30, 0, 0));
        // Windows sends this message to ask for the icon of a minimized window that is being
        // dragged.
        EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)), dlg.m_hIcon);
        EXPECT_FALSE(dlg.GetSafeHwnd()->windowIcon().isNull());
    });
}

TEST(MinimizedIcon, IsNotDrawnWhileTheDialogIsShownNormally) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        dlg.GetSafeHwnd()->setFixedSize(40, 40);
        QImage painted(40, 40, QImage::Format_ARGB32);
        // Rendered with the same flags as in PaintedWhileMinimized, so the window state is what
        // makes the icon appear there and not here.
        dlg.GetSafeHwnd()->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QImage background(40, 40, QImage::Format_ARGB32);
        background.fill(dlg.GetSafeHwnd()->palette().window().color());
        EXPECT_EQ(painted, background);
    });
}

} // namespace
