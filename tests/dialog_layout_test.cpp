#include "res/dialog_templates.h"
#include "res/resource.h"
#include "support/modal.h"
#include "ui/reader_dlg.h"

#include <cmath>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

// The controls as shown, in the order the template lists them.
std::vector<QRect> ShownControls(const CDialog& dlg) {
    std::vector<QRect> shown;
    for (const QWidget* control :
         dlg.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow()) {
            shown.push_back(control->geometry());
        }
    }
    return shown;
}

TEST(MainDialogLayout, EveryControlLiesInsideTheDialogAndNoneCoversAnother) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const std::span<const ControlTemplate> controls = MainDialogTemplate().controls;
        const std::vector<QRect> shown = ShownControls(dlg);
        ASSERT_EQ(shown.size(), controls.size());
        const QRect dialog = dlg.GetSafeHwnd()->rect();
        const int sliver =
            static_cast<int>(std::ceil(dialog.width() * 1.0 / MainDialogTemplate().cx));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(dialog.contains(shown[i])) << controls[i].text << " " << controls[i].id;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                // A group box frames the controls within it. The interval field and
                // its unit's label touch by a dialog unit, a sliver that hides nothing.
                const bool framed = controls[i].kind == ControlKind::GroupBox ||
                                    controls[j].kind == ControlKind::GroupBox;
                const QRect common = shown[i].intersected(shown[j]);
                if (!framed) {
                    EXPECT_TRUE(common.width() <= sliver || common.height() <= sliver)
                        << controls[i].text << " " << controls[i].id << " covers "
                        << controls[j].text << " " << controls[j].id << " by " << common.width()
                        << "x" << common.height();
                }
            }
        }
    });
}

TEST(MainDialogLayout, KeepsTheTemplatesProportions) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const DialogTemplate main = MainDialogTemplate();
        const QSize size = dlg.GetSafeHwnd()->size();
        const std::vector<QRect> shown = ShownControls(dlg);
        ASSERT_EQ(shown.size(), main.controls.size());
        const double across = size.width() * 1.0 / main.cx;
        const double down = size.height() * 1.0 / main.cy;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ControlTemplate& control = main.controls[i];
            const std::string name = std::string(control.text) + " " + std::to_string(control.id);
            // One pixel of rounding either way.
            EXPECT_NEAR(shown[i].x(), control.x * across, 1.0) << name;
            EXPECT_NEAR(shown[i].y(), control.y * down, 1.0) << name;
            EXPECT_NEAR(shown[i].width(), control.cx * across, 1.0) << name;
            EXPECT_NEAR(shown[i].height(), control.cy * down, 1.0) << name;
        }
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

} // namespace
