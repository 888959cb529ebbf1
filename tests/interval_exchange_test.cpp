/*
 * Checks how the dialog takes the save interval from its edit control. Each case types a text into
 * a running dialog, copies the controls to the members with UpdateData, and expects either the
 * value or a refusal with one message box. The boxes are recorded, so the test can look at them
 * once the dialog has closed.
 */
#include "framework/win_app.h"
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "support/recorded_boxes.h"
#include "ui/reader_dlg.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct IntervalCase {
    const char* name;
    std::string text;
    std::optional<int> value; // nullopt: the text is refused
};

void PrintTo(const IntervalCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class IntervalField : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalField, CopyFromControlsTakesTheValueOrRefusesTheText) {
    const IntervalCase& testCase = GetParam();
    RecordedBoxes boxes;
    CReaderDlg dlg;
    BOOL copied = -1;
    int interval = 0;
    // Focus and selection can be read only while the dialog's windows exist, so those checks run
    // inside the callback; the results are carried out in locals.
    RunModal(dlg, [&] {
        TypeText(dlg, IDC_INTERVAL, testCase.text);
        // None of the cases expects 99, so finding it afterwards shows that a refused text left
        // the member alone. It is set after the typing, so nothing the typing sets off can replace
        // it.
        dlg.m_nSaveInterval = 99;
        copied = dlg.UpdateData(TRUE);
        interval = dlg.m_nSaveInterval;
        if (!testCase.value) {
            // The refused text is focused and selected whole, ready to be typed over.
            EXPECT_EQ(FocusedWindow(dlg), ControlWindow(dlg, IDC_INTERVAL));
            EXPECT_EQ(SelectedText(dlg, IDC_INTERVAL), ControlText(dlg, IDC_INTERVAL));
        }
    });

    if (testCase.value) {
        EXPECT_TRUE(copied);
        EXPECT_EQ(interval, *testCase.value);
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        EXPECT_FALSE(copied);
        EXPECT_EQ(interval, 99);
        // This must stop the test on failure, because the next lines index the first box.
        ASSERT_EQ(boxes.Texts(), std::vector<CString>{"Please enter an integer."});
        EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes.shown[0].caption, AfxGetApp()->GetAppTitle());
    }
}

// Only 31 characters are looked at: after "1" and 30 blanks the junk is cut off and 1 is accepted,
// while 29 blanks and "1x" make exactly 31, so the x is seen and refused. A bare "0" is a value
// but a signed zero is not. The lowest int is written as a difference because 2147483648 does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalField,
    ::testing::Values(
        IntervalCase{"One", "1", 1}, IntervalCase{"SpacesAround", " 25 ", 25},
        IntervalCase{"TabsAround", "\t12\t", 12}, IntervalCase{"PlusSign", "+7", 7},
        IntervalCase{"Negative", "-3", -3}, IntervalCase{"Zero", "0", 0},
        IntervalCase{"DoubleZero", "00", 0},
        IntervalCase{"AboveRangeClamps", "3000000000", 2147483647},
        IntervalCase{"BelowRangeClamps", "-3000000000", -2147483647 - 1},
        IntervalCase{"FarAboveRangeClamps", "99999999999999999999999999", 2147483647},
        IntervalCase{"OnlyFirst31CharactersCount", "1" + std::string(30, ' ') + "junk", 1},
        IntervalCase{"Cut31DigitsClamp", std::string(31, '9') + "x", 2147483647},
        IntervalCase{"NegativeZero", "-0", std::nullopt},
        IntervalCase{"PositiveZero", "+0", std::nullopt}, IntervalCase{"Empty", "", std::nullopt},
        IntervalCase{"SpacesOnly", "   ", std::nullopt},
        IntervalCase{"Letters", "abc", std::nullopt},
        IntervalCase{"TrailingLetter", "5s", std::nullopt},
        IntervalCase{"TwoNumbers", "1 2", std::nullopt},
        IntervalCase{"Hexadecimal", "0x10", std::nullopt},
        IntervalCase{"LetterWithinFirst31", std::string(29, ' ') + "1x", std::nullopt}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
