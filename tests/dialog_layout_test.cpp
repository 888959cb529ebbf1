#include "res/dialog_templates.h"
#include "res/resource.h"
#include "support/modal.h"
#include "ui/about_box.h"
#include "ui/reader_dlg.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

QRect Pixels(const CReaderDlg& dlg, CRect units) {
    dlg.MapDialogRect(&units);
    return QRect(units.left, units.top, units.Width(), units.Height());
}

TEST(MainDialogLayout, ControlsStandWhereTheTemplatePutsThemInDialogUnits) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetSafeHwnd()->size(), Pixels(dlg, {0, 0, 233, 124}).size());
        const std::pair<int, CRect> placed[] = {
            {IDC_START, {15, 47, 15 + 28, 47 + 14}},
            {IDC_DEVICE_STATUS, {54, 15, 54 + 79, 15 + 13}},
            {IDC_HEARTBEAT, {140, 18, 140 + 8, 18 + 8}},
            {IDC_INTERVAL, {186, 59, 186 + 22, 59 + 12}},
            {IDC_END, {184, 100, 184 + 26, 100 + 14}},
        };
        for (const auto& [id, units] : placed) {
            EXPECT_EQ(dlg.GetDlgItem(id)->GetSafeHwnd()->geometry(), Pixels(dlg, units)) << id;
        }
    });
}

TEST(MainDialogLayout, KeepsTheTemplatesProportions) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const QSize size = dlg.GetSafeHwnd()->size();
        const QRect status = dlg.GetDlgItem(IDC_DEVICE_STATUS)->GetSafeHwnd()->geometry();
        const QRect end = dlg.GetDlgItem(IDC_END)->GetSafeHwnd()->geometry();
        // One pixel of rounding either way.
        EXPECT_NEAR(status.x(), size.width() * 54.0 / 233, 1.0);
        EXPECT_NEAR(status.width(), size.width() * 79.0 / 233, 1.0);
        EXPECT_NEAR(end.y(), size.height() * 100.0 / 124, 1.0);
        EXPECT_NEAR(end.height(), size.height() * 14.0 / 124, 1.0);
    });
}

TEST(MainDialogLayout, TabOrderIsTemplateOrder) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        std::vector<int> expected;
        for (const ControlTemplate& control : MainDialogTemplate().controls) {
            if ((control.style & ControlStyle::TabStop) != 0) {
                expected.push_back(control.id);
            }
        }
        QWidget* first = dlg.GetDlgItem(expected.front())->GetSafeHwnd();
        std::vector<int> chain;
        QWidget* widget = first;
        do {
            for (int id : expected) {
                if (dlg.GetDlgItem(id)->GetSafeHwnd() == widget) {
                    chain.push_back(id);
                }
            }
            widget = widget->nextInFocusChain();
        } while (widget != first);
        EXPECT_EQ(chain, expected);
    });
}

// A label is one line: what does not fit its width is cut off.
TEST(DialogTexts, EveryLabelOfTheAboutBoxShowsItsWholeText) {
    CAboutBox about;
    RunModal(about, [&] {
        for (const QLabel* label : about.GetSafeHwnd()->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                          label->contentsRect().width())
                    << label->text().toStdString();
            }
        }
    });
}

} // namespace
