/*
 * Drives the reader's dialog as a user would, by typing, pressing keys and ticking its box, and
 * checks both the controls and the members behind them. RunModal takes a callback that acts on the
 * open dialog; results that outlast the dialog are checked once it returns. UpdateData(TRUE)
 * copies controls to members and UpdateData(FALSE) copies back, with RecordedBoxes collecting the
 * message boxes shown on the way. The run flags are globals shared by the tests, so the first test
 * sets them itself before it opens a dialog.
 */
#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "res/resource.h"
#include "support/dialog_screen.h"
#include "support/recorded_boxes.h"
#include "ui/reader_dlg.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ReaderDialog, StartsWithTheIdentifiedInstrumentReadyToStart) {
    // Set to 1 as if left over from an earlier run, so that the zeros expected at the end prove
    // that opening the dialog clears them.
    g_bTimerSet = 1;
    g_bMeasuring = 1;
    g_bAwaitingReply = 1;
    g_bReplyHandled = 1;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(WindowTitle(dlg), "TeskVarnol_USB_reader");
        EXPECT_TRUE(Enabled(dlg, IDC_START));
        EXPECT_FALSE(Enabled(dlg, IDC_STOP));
        EXPECT_FALSE(Enabled(dlg, IDC_REC));
        EXPECT_FALSE(Enabled(dlg, IDC_END));
        EXPECT_TRUE(Enabled(dlg, IDC_EXIT));
        EXPECT_EQ(ControlText(dlg, IDC_DEVICE_STATUS), "TeskVarnol SIMUL    ");
        for (int id : {IDC_TEMP_C, IDC_TEMP_F, IDC_RESISTANCE, IDC_REC_STATE}) {
            EXPECT_TRUE(ReadOnly(dlg, id)) << id;
            EXPECT_EQ(ControlText(dlg, id), "") << id;
        }
        EXPECT_TRUE(ReadOnly(dlg, IDC_DEVICE_STATUS));
        EXPECT_FALSE(ReadOnly(dlg, IDC_INTERVAL));
        EXPECT_EQ(ControlText(dlg, IDC_INTERVAL), "1");
        EXPECT_FALSE(Checked(dlg, IDC_HEARTBEAT));
        EXPECT_EQ(FocusedWindow(dlg), ControlWindow(dlg, IDC_START));
    });
    EXPECT_EQ(dlg.m_nSaveInterval, 1);
    EXPECT_EQ(g_bDeviceFound, 1);
    EXPECT_EQ(g_bTimerSet, 0);
    EXPECT_EQ(g_bMeasuring, 0);
    EXPECT_EQ(g_bAwaitingReply, 0);
    EXPECT_EQ(g_bReplyHandled, 0);
}

// The copy goes field by field and stops at the first refusal. Fields ahead of the interval
// therefore hold the new text afterwards, while the interval member keeps its old value.
TEST(ReaderDialog, RefusedIntervalStopsTheCopyAfterTheSixFieldsBeforeIt) {
    RecordedBoxes boxes;
    CReaderDlg dlg;
    // Starts as TRUE so that the FALSE expected below can come only from UpdateData.
    BOOL copied = TRUE;
    RunModal(dlg, [&] {
        TypeText(dlg, IDC_TEMP_C, "c");
        TypeText(dlg, IDC_TEMP_F, "f");
        TypeText(dlg, IDC_RESISTANCE, "r");
        TypeText(dlg, IDC_DEVICE_STATUS, "status \xE9");
        Check(dlg, IDC_HEARTBEAT, true);
        TypeText(dlg, IDC_REC_STATE, "rec");
        TypeText(dlg, IDC_INTERVAL, "abc");
        // A value that differs from both the initial 1 and the typed text: finding 42 afterwards
        // shows that "abc" was not stored as 0 or as anything else.
        dlg.m_nSaveInterval = 42;

        copied = dlg.UpdateData(TRUE);

        EXPECT_EQ(FocusedWindow(dlg), ControlWindow(dlg, IDC_INTERVAL));
        EXPECT_EQ(SelectedText(dlg, IDC_INTERVAL), "abc");
    });
    EXPECT_FALSE(copied);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].text, "Please enter an integer.");
    EXPECT_EQ(boxes.shown[0].caption, AfxGetApp()->GetAppTitle());
    EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_strTempC, "c");
    EXPECT_EQ(dlg.m_strTempF, "f");
    EXPECT_EQ(dlg.m_strResistance, "r");
    EXPECT_EQ(dlg.m_strDeviceStatus, "status \xE9");
    EXPECT_EQ(dlg.m_bHeartbeat, 1);
    EXPECT_EQ(dlg.m_strRecState, "rec");
    EXPECT_EQ(dlg.m_nSaveInterval, 42);
}

TEST(ReaderDialog, CopyToControlsWorksWhileARefusedCopyShowsItsBox) {
    RecordedBoxes boxes;
    CReaderDlg dlg;
    BOOL copied = TRUE;
    RunModal(dlg, [&] {
        TypeText(dlg, IDC_INTERVAL, "5s");
        // Runs while the refusal's box is up, so UpdateData(FALSE) is nested inside the
        // UpdateData(TRUE) that is still under way. The inner copy must neither be blocked by the
        // outer one nor end its failure.
        boxes.whileOpen = [&](const ShownBox&) {
            dlg.m_strTempC = "+23.500   ";
            dlg.m_bHeartbeat = 1;
            dlg.m_nSaveInterval = 7;
            dlg.UpdateData(FALSE);
        };
        copied = dlg.UpdateData(TRUE);
        EXPECT_EQ(ControlText(dlg, IDC_TEMP_C), "+23.500   ");
        EXPECT_TRUE(Checked(dlg, IDC_HEARTBEAT));
        EXPECT_EQ(ControlText(dlg, IDC_INTERVAL), "7");
        // The refused field is selected after the box closes, so the selection covers the "7"
        // written meanwhile, not the "5s" that was refused.
        EXPECT_EQ(SelectedText(dlg, IDC_INTERVAL), "7");
    });
    EXPECT_FALSE(copied);
    EXPECT_EQ(dlg.m_nSaveInterval, 7);
}

TEST(ReaderDialog, TextsAreShownByteForByte) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        // The explicit lengths keep the NUL, at which a plain literal would end. The member holds
        // 11 bytes, of which the control shows the first 6; copying back then shortens the member
        // to those 6.
        dlg.m_strDeviceStatus = std::string("Tesk\x88\xFF", 6) + std::string("\0tail", 5);
        dlg.UpdateData(FALSE);
        // One character per byte; a NUL byte ends the shown text.
        EXPECT_EQ(ControlText(dlg, IDC_DEVICE_STATUS), "Tesk\x88\xFF");
        dlg.UpdateData(TRUE);
    });
    EXPECT_EQ(dlg.m_strDeviceStatus, "Tesk\x88\xFF");
}

// One way to press a key or close the window, with the interval text in place at that moment and
// the outcome expected. Letters in the interval tell a path that copies the controls, which shows
// a box, from one that doesn't.
struct EndingCase {
    const char* name;
    const char* interval;
    std::function<void(CReaderDlg&)> press;
    INT_PTR result; // -1: the dialog stays open
    std::size_t boxes;
};

// Found by GoogleTest through argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const EndingCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class DialogEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DialogEnding, EndsOnlyAsTheKeyOrBoxSays) {
    const EndingCase& testCase = GetParam();
    RecordedBoxes boxes;
    CReaderDlg dlg;
    bool stayedOpen = false;
    const INT_PTR result = RunModal(dlg, [&] {
        TypeText(dlg, IDC_INTERVAL, testCase.interval);
        testCase.press(dlg);
        // Read inside the callback, straight after the key, because the dialog is over once
        // RunModal returns.
        stayedOpen = Shown(dlg);
    });
    // The -1 is a marker of this table and not a dialog result, so the value RunModal returns is
    // not compared in that case.
    if (testCase.result == -1) {
        EXPECT_TRUE(stayedOpen);
    } else {
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(result, testCase.result);
    }
    EXPECT_EQ(boxes.shown.size(), testCase.boxes);
}

// The focus comes first because the same key acts differently by control: Return in a text field
// means OK, on a button it clicks that button.
void KeyIn(CReaderDlg& dlg, int id, Key key) {
    Focus(dlg, id);
    PressKey(dlg, key);
}

// Both OK and cancel are tried against the interval check. Return with "abc" shows one box and
// leaves the dialog open, whereas Escape, Alt+F4 and the close box end it with "abc" in place and
// no box, which shows that cancelling skips the copy.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEnding,
    ::testing::Values(
        EndingCase{"EnterWithIntegerIsOk", "1",
                   [](CReaderDlg& d) { KeyIn(d, IDC_TEMP_C, Key::Return); }, IDOK, 0},
        EndingCase{"EnterInTheIntervalFieldIsOk", "1",
                   [](CReaderDlg& d) { KeyIn(d, IDC_INTERVAL, Key::KeypadEnter); }, IDOK, 0},
        EndingCase{"EnterWithLettersStaysOpen", "abc",
                   [](CReaderDlg& d) { KeyIn(d, IDC_TEMP_C, Key::Return); }, -1, 1},
        EndingCase{"EnterOnTheHeartbeatBoxIsOk", "1",
                   [](CReaderDlg& d) { KeyIn(d, IDC_HEARTBEAT, Key::Return); }, IDOK, 0},
        EndingCase{"EnterOnAFocusedButtonClicksIt", "1",
                   [](CReaderDlg& d) {
                       // Had Return meant OK here, the dialog would have ended with IDOK; the flag
                       // shows that Start was clicked instead.
                       KeyIn(d, IDC_START, Key::Return);
                       EXPECT_EQ(g_bMeasuring, 1);
                   },
                   -1, 0},
        EndingCase{"EnterOnTheInitiallyFocusedStartStartsARun", "1",
                   [](CReaderDlg& d) {
                       // No control is focused by the test, so this case rests on the focus the
                       // dialog sets when it opens.
                       ASSERT_EQ(FocusedWindow(d), ControlWindow(d, IDC_START));
                       PressKey(d, Key::Return);
                       EXPECT_EQ(g_bMeasuring, 1);
                   },
                   -1, 0},
        EndingCase{"EscapeCancelsWithoutCopying", "abc",
                   [](CReaderDlg& d) { KeyIn(d, IDC_TEMP_C, Key::Escape); }, IDCANCEL, 0},
        EndingCase{"AltF4Cancels", "abc", [](CReaderDlg& d) { KeyIn(d, IDC_TEMP_C, Key::AltF4); },
                   IDCANCEL, 0},
        EndingCase{"CloseBoxCancels", "abc", [](CReaderDlg& d) { CloseFromTitleBar(d); }, IDCANCEL,
                   0}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Checks only that some handler takes the command, not what it then does.
TEST(ReaderApplication, TakesTheHelpCommand) {
    EXPECT_TRUE(AfxGetApp()->OnCmdMsg(ID_HELP));
}

} // namespace
