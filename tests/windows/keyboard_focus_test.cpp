// A button pressed from the keyboard that disables itself hands the focus on:
// the keyboard goes on working without the mouse. On Windows a disabled control
// would keep the focus and take no key.

#include "res/resource.h"
#include "support/reader_test.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct FocusCase {
    const char* name;
    // Clicked first, to enable the button.
    std::vector<int> before;
    int button;
};

void PrintTo(const FocusCase& focusCase, std::ostream* os) {
    *os << focusCase.name;
}

class ButtonDisablingItself : public ReaderTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(ButtonDisablingItself, LeavesTheFocusOnAControlThatTakesKeys) {
    const FocusCase& focusCase = GetParam();
    HWND focused = nullptr;
    const INT_PTR result = Run([&](const ReaderUser& user) {
        for (const int id : focusCase.before) {
            user.Click(id);
        }
        ASSERT_TRUE(user.Enabled(focusCase.button));
        Focus(dlg, focusCase.button);
        PressKey(dlg, Key::Return);
        ASSERT_FALSE(user.Enabled(focusCase.button));
        focused = FocusedWindow(dlg);
        EXPECT_NE(focused, nullptr);
        EXPECT_TRUE(IsWindowEnabled(focused) && IsWindowVisible(focused));
        EXPECT_EQ(GetAncestor(focused, GA_ROOT), dlg.GetSafeHwnd());
        // Escape still reaches the dialog, as on every control that has the focus.
        PressKey(dlg, Key::Escape);
        EXPECT_FALSE(Shown(dlg));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(focused, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonDisablingItself,
                         ::testing::Values(FocusCase{"Start", {}, IDC_START},
                                           FocusCase{"Stop", {IDC_START}, IDC_STOP},
                                           FocusCase{"Rec", {IDC_START}, IDC_REC},
                                           FocusCase{"End", {IDC_START, IDC_REC}, IDC_END}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
