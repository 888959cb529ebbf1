/*
 * Opens the reader's main dialog and checks that its window menu ends in a separator and the About
 * entry.
 */
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "ui/reader_dlg.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SystemMenu, EndsWithASeparatorAndTheAboutEntry) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const std::vector<MenuEntry> menu = WindowMenu(dlg);
        // The platform's own entries come first.
        ASSERT_GE(menu.size(), 3U);
        // A real entry stands before the separator, so a single line sets About apart.
        EXPECT_FALSE(menu[menu.size() - 3].separator);
        EXPECT_TRUE(menu[menu.size() - 2].separator);
        EXPECT_FALSE(menu.back().separator);
        EXPECT_EQ(menu.back().text, "&About TeskVarnol_USB_reader...");
        EXPECT_EQ(menu.back().id, IDM_ABOUT);
    });
}

} // namespace
