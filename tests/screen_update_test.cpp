// What a copy to the controls and an immediate repaint put on the screen, and
// what they leave alone.

#include "res/resource.h"
#include "support/modal.h"
#include "ui/reader_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter final : public QObject {
public:
    // Installs this object as an event filter, which Qt calls before the widget gets the event. Qt
    // drops the filter when the counter is destroyed, so the widgets may outlive it.
    void Watch(QWidget* widget) {
        widget->installEventFilter(this);
        painted[widget] = 0;
    }
    void Reset() {
        for (auto& [widget, count] : painted) {
            count = 0;
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The cast holds because Watch accepts nothing but widgets.
            ++painted[static_cast<QWidget*>(watched)];
        }
        // False passes the event on; true would swallow it and the widget would not be painted.
        return false;
    }

    std::map<QWidget*, int> painted;
};

TEST(ScreenUpdate, PaintsAtOnceWhatChangedAndNothingElse) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        // Lets the paints caused by showing the dialog finish first, or they would be counted
        // below.
        QApplication::processEvents();
        QWidget* celsius = ControlWidget<QLineEdit>(dlg, IDC_TEMP_C);
        QWidget* fahrenheit = ControlWidget<QLineEdit>(dlg, IDC_TEMP_F);
        QWidget* exitButton = ControlWidget<QPushButton>(dlg, IDC_EXIT);
        PaintCounter counter;
        for (QWidget* widget : {celsius, fahrenheit, exitButton}) {
            counter.Watch(widget);
        }

        dlg.m_strTempC = "+23.500   ";
        dlg.UpdateData(FALSE);
        // No events are processed between this call and the counts, so a paint merely queued for
        // later would fail the test.
        dlg.UpdateWindow();
        EXPECT_EQ(counter.painted[celsius], 1);
        EXPECT_EQ(counter.painted[fahrenheit], 0);
        EXPECT_EQ(counter.painted[exitButton], 0);

        counter.Reset();
        dlg.UpdateData(FALSE);
        dlg.UpdateWindow();
        // Also delivers paints put off until the event loop runs, so that zero means none was
        // asked for.
        QApplication::processEvents();
        EXPECT_EQ(counter.painted[celsius], 0);
    });
}

TEST(ScreenUpdate, ACopyOfAnUnchangedTextStillClearsTheSelectionAndScrollsToTheStart) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        auto* interval = ControlWidget<QLineEdit>(dlg, IDC_INTERVAL);
        dlg.m_nSaveInterval = 1234567;
        dlg.UpdateData(FALSE);
        interval->selectAll();
        // Moving the cursor drops the selection in a QLineEdit, so this half tests the scroll to
        // the start, and the text is selected anew below to test the selection.
        interval->setCursorPosition(4);
        dlg.UpdateData(FALSE);
        EXPECT_EQ(interval->text(), "1234567");
        EXPECT_FALSE(interval->hasSelectedText());
        EXPECT_EQ(interval->cursorPosition(), 0);
        interval->selectAll();
        dlg.UpdateData(FALSE);
        EXPECT_FALSE(interval->hasSelectedText());
    });
}

TEST(ScreenUpdate, DisablingTheFocusedControlHandsTheFocusToNoOtherControl) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        CWnd* rec = dlg.GetDlgItem(IDC_REC);
        // A disabled widget cannot take the focus, so the button is enabled first.
        rec->EnableWindow(TRUE);
        rec->GetSafeHwnd()->setFocus();
        ASSERT_EQ(dlg.GetSafeHwnd()->focusWidget(), rec->GetSafeHwnd());
        // Qt by itself hands the focus of a widget being disabled to the next one in the focus
        // chain; the null expected here shows that this does not happen.
        rec->EnableWindow(FALSE);
        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), nullptr);
    });
}

} // namespace
