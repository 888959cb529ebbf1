/*
 * Checks the main dialog as it appears on screen against the template it is built from. Each test
 * opens a CReaderDlg through RunModal and measures inside the lambda, while the dialog is up. The
 * two geometry tests pair the rectangles from ControlPlaces with the template's controls by index,
 * so they first assert that both lists have the same length. The last test walks the tab chain and
 * compares it with the template's tab stops.
 */
#include "res/dialog_templates.h"
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "ui/reader_dlg.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

// Edges may coincide: a control flush with the dialog's border still counts as inside.
bool Contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// What two rectangles have in common; empty sides when nothing.
CRect Common(const CRect& a, const CRect& b) {
    // Rectangles that lie apart give a negative side: a right edge at 10 and a left edge at 12
    // make a width of -2, which passes the sliver check below.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

std::string Name(const ControlTemplate& control) {
    return std::string(control.text) + " " + std::to_string(control.id);
}

TEST(MainDialogLayout, EveryControlLiesInsideTheDialogAndNoneCoversAnother) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const std::span<const ControlTemplate> controls = MainDialogTemplate().controls;
        const std::vector<CRect> shown = ControlPlaces(dlg);
        ASSERT_EQ(shown.size(), controls.size());
        CRect dialog;
        dlg.GetClientRect(&dialog);
        // One horizontal dialog unit in pixels, rounded up: 500 pixels across 300 units is 1.67,
        // so 2. The factor 1.0 keeps the division from truncating before ceil sees it.
        const int sliver =
            static_cast<int>(std::ceil(dialog.Width() * 1.0 / MainDialogTemplate().cx));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Contains(dialog, shown[i])) << Name(controls[i]);
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                // A group box frames the controls within it. The interval field and
                // its unit's label touch by a dialog unit, a sliver that hides nothing.
                const bool framed = controls[i].kind == ControlKind::GroupBox ||
                                    controls[j].kind == ControlKind::GroupBox;
                const CRect common = Common(shown[i], shown[j]);
                if (!framed) {
                    // Being thin in one direction is enough, since controls side by side may share
                    // a long edge but hardly any width.
                    EXPECT_TRUE(common.Width() <= sliver || common.Height() <= sliver)
                        << Name(controls[i]) << " covers " << Name(controls[j]) << " by "
                        << common.Width() << "x" << common.Height();
                }
            }
        }
    });
}

TEST(MainDialogLayout, KeepsTheTemplatesProportions) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const DialogTemplate main = MainDialogTemplate();
        CRect dialog;
        dlg.GetClientRect(&dialog);
        const std::vector<CRect> shown = ControlPlaces(dlg);
        ASSERT_EQ(shown.size(), main.controls.size());
        // The scale is taken from the client area as shown, separately for each axis, so the test
        // holds whatever pixel size a dialog unit has.
        const double across = dialog.Width() * 1.0 / main.cx;
        const double down = dialog.Height() * 1.0 / main.cy;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ControlTemplate& control = main.controls[i];
            // One pixel of rounding either way.
            EXPECT_NEAR(shown[i].left, control.x * across, 1.0) << Name(control);
            EXPECT_NEAR(shown[i].top, control.y * down, 1.0) << Name(control);
            EXPECT_NEAR(shown[i].Width(), control.cx * across, 1.0) << Name(control);
            EXPECT_NEAR(shown[i].Height(), control.cy * down, 1.0) << Name(control);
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
        // Tab passes over disabled controls; the order is that of them all.
        for (int id : expected) {
            dlg.GetDlgItem(id)->EnableWindow(TRUE);
        }
        HWND first = ControlWindow(dlg, expected.front());
        std::vector<int> chain;
        HWND window = first;
        // Windows outside the expected list are stepped over without being recorded. The size
        // limit stops a chain that keeps revisiting expected controls without returning to the
        // first: with three expected, it ends at the fourth entry.
        do {
            for (int id : expected) {
                if (ControlWindow(dlg, id) == window) {
                    chain.push_back(id);
                }
            }
            window = NextInTabOrder(dlg, window);
        } while (window != first && chain.size() <= expected.size());
        EXPECT_EQ(chain, expected);
    });
}

} // namespace
