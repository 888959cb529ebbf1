#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "res/resource.h"
#include "support/modal.h"
#include "support/recorded_boxes.h"
#include "ui/reader_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QLineEdit* Field(const CReaderDlg& dlg, int id) {
    return ControlWidget<QLineEdit>(dlg, id);
}

bool Enabled(const CReaderDlg& dlg, int id) {
    return dlg.GetDlgItem(id)->GetSafeHwnd()->isEnabled();
}

TEST(ReaderDialog, StartsWithTheIdentifiedInstrumentReadyToStart) {
    g_bTimerSet = 1;
    g_bMeasuring = 1;
    g_bAwaitingReply = 1;
    g_bReplyHandled = 1;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetSafeHwnd()->windowTitle(), "TeskVarnol_USB_reader");
        EXPECT_TRUE(Enabled(dlg, IDC_START));
        EXPECT_FALSE(Enabled(dlg, IDC_STOP));
        EXPECT_FALSE(Enabled(dlg, IDC_REC));
        EXPECT_FALSE(Enabled(dlg, IDC_END));
        EXPECT_TRUE(Enabled(dlg, IDC_EXIT));
        EXPECT_EQ(FieldText(dlg, IDC_DEVICE_STATUS), "TeskVarnol T1000    ");
        for (int id : {IDC_TEMP_C, IDC_TEMP_F, IDC_RESISTANCE, IDC_REC_STATE}) {
            EXPECT_TRUE(Field(dlg, id)->isReadOnly()) << id;
            EXPECT_EQ(FieldText(dlg, id), "") << id;
        }
        EXPECT_TRUE(Field(dlg, IDC_DEVICE_STATUS)->isReadOnly());
        EXPECT_FALSE(Field(dlg, IDC_INTERVAL)->isReadOnly());
        EXPECT_EQ(FieldText(dlg, IDC_INTERVAL), "1");
        EXPECT_FALSE(ControlWidget<QCheckBox>(dlg, IDC_HEARTBEAT)->isChecked());
        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), dlg.GetDlgItem(IDC_START)->GetSafeHwnd());
    });
    EXPECT_EQ(dlg.m_nSaveInterval, 1);
    EXPECT_EQ(g_bDeviceFound, 1);
    EXPECT_EQ(g_bTimerSet, 0);
    EXPECT_EQ(g_bMeasuring, 0);
    EXPECT_EQ(g_bAwaitingReply, 0);
    EXPECT_EQ(g_bReplyHandled, 0);
}

TEST(ReaderDialog, FieldsCarryTheirLabelAndUnitForAssistiveTechnology) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const std::pair<int, const char*> expected[] = {
            {IDC_TEMP_C, "Temperature C"},      {IDC_TEMP_F, "Temperature F"},
            {IDC_RESISTANCE, "Resistance Ohm"}, {IDC_DEVICE_STATUS, "Device Status"},
            {IDC_HEARTBEAT, "Heartbeat"},       {IDC_REC_STATE, "Recording state"},
            {IDC_INTERVAL, "Every Sec"},
        };
        for (const auto& [id, name] : expected) {
            EXPECT_EQ(dlg.GetDlgItem(id)->GetSafeHwnd()->accessibleName(), name) << id;
        }
        EXPECT_EQ(ControlWidget<QAbstractButton>(dlg, IDC_START)->text(), "Start");
    });
}

TEST(ReaderDialog, RefusedIntervalStopsTheCopyAfterTheSixFieldsBeforeIt) {
    RecordedBoxes boxes;
    CReaderDlg dlg;
    BOOL copied = TRUE;
    RunModal(dlg, [&] {
        Field(dlg, IDC_TEMP_C)->setText("c");
        Field(dlg, IDC_TEMP_F)->setText("f");
        Field(dlg, IDC_RESISTANCE)->setText("r");
        Field(dlg, IDC_DEVICE_STATUS)->setText(QString::fromLatin1("status \xE9"));
        ControlWidget<QCheckBox>(dlg, IDC_HEARTBEAT)->setChecked(true);
        Field(dlg, IDC_REC_STATE)->setText("rec");
        Field(dlg, IDC_INTERVAL)->setText("abc");
        dlg.m_nSaveInterval = 42;

        copied = dlg.UpdateData(TRUE);

        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), Field(dlg, IDC_INTERVAL));
        EXPECT_EQ(Field(dlg, IDC_INTERVAL)->selectedText(), "abc");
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
        Field(dlg, IDC_INTERVAL)->setText("5s");
        boxes.whileOpen = [&](const ShownBox&) {
            dlg.m_strTempC = "+23.500   ";
            dlg.m_bHeartbeat = 1;
            dlg.m_nSaveInterval = 7;
            dlg.UpdateData(FALSE);
        };
        copied = dlg.UpdateData(TRUE);
        EXPECT_EQ(FieldText(dlg, IDC_TEMP_C), "+23.500   ");
        EXPECT_TRUE(ControlWidget<QCheckBox>(dlg, IDC_HEARTBEAT)->isChecked());
        EXPECT_EQ(FieldText(dlg, IDC_INTERVAL), "7");
        EXPECT_EQ(Field(dlg, IDC_INTERVAL)->selectedText(), "7");
    });
    EXPECT_FALSE(copied);
    EXPECT_EQ(dlg.m_nSaveInterval, 7);
}

TEST(ReaderDialog, TextsAreShownByteForByte) {
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        dlg.m_strDeviceStatus = std::string("Tesk\x88\xFF", 6) + std::string("\0tail", 5);
        dlg.UpdateData(FALSE);
        // One character per byte; a NUL byte ends the shown text.
        EXPECT_EQ(FieldText(dlg, IDC_DEVICE_STATUS), QString::fromLatin1("Tesk\x88\xFF"));
        dlg.UpdateData(TRUE);
    });
    EXPECT_EQ(dlg.m_strDeviceStatus, "Tesk\x88\xFF");
}

struct EndingCase {
    const char* name;
    const char* interval;
    std::function<void(CReaderDlg&)> press;
    INT_PTR result; // -1: the dialog stays open
    std::size_t boxes;
};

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
        Field(dlg, IDC_INTERVAL)->setText(testCase.interval);
        testCase.press(dlg);
        stayedOpen = dlg.GetSafeHwnd()->isVisible();
    });
    if (testCase.result == -1) {
        EXPECT_TRUE(stayedOpen);
    } else {
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(result, testCase.result);
    }
    EXPECT_EQ(boxes.shown.size(), testCase.boxes);
}

void KeyInField(CReaderDlg& dlg, int id, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    Field(dlg, id)->setFocus();
    QTest::keyClick(Field(dlg, id), key, modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEnding,
    ::testing::Values(
        EndingCase{"EnterWithIntegerIsOk", "1",
                   [](CReaderDlg& d) { KeyInField(d, IDC_TEMP_C, Qt::Key_Return); }, IDOK, 0},
        EndingCase{"EnterInTheIntervalFieldIsOk", "1",
                   [](CReaderDlg& d) { KeyInField(d, IDC_INTERVAL, Qt::Key_Enter); }, IDOK, 0},
        EndingCase{"EnterWithLettersStaysOpen", "abc",
                   [](CReaderDlg& d) { KeyInField(d, IDC_TEMP_C, Qt::Key_Return); }, -1, 1},
        EndingCase{"EnterOnTheHeartbeatBoxIsOk", "1",
                   [](CReaderDlg& d) {
                       auto* box = ControlWidget<QCheckBox>(d, IDC_HEARTBEAT);
                       box->setFocus();
                       QTest::keyClick(box, Qt::Key_Return);
                   },
                   IDOK, 0},
        EndingCase{"EnterOnAFocusedButtonClicksIt", "1",
                   [](CReaderDlg& d) {
                       QWidget* start = d.GetDlgItem(IDC_START)->GetSafeHwnd();
                       start->setFocus();
                       QTest::keyClick(start, Qt::Key_Return);
                       EXPECT_EQ(g_bMeasuring, 1);
                   },
                   -1, 0},
        EndingCase{"EnterOnTheInitiallyFocusedStartStartsARun", "1",
                   [](CReaderDlg& d) {
                       QWidget* focused = d.GetSafeHwnd()->focusWidget();
                       ASSERT_EQ(focused, d.GetDlgItem(IDC_START)->GetSafeHwnd());
                       QTest::keyClick(focused, Qt::Key_Return);
                       EXPECT_EQ(g_bMeasuring, 1);
                   },
                   -1, 0},
        EndingCase{"EscapeCancelsWithoutCopying", "abc",
                   [](CReaderDlg& d) { KeyInField(d, IDC_TEMP_C, Qt::Key_Escape); }, IDCANCEL, 0},
        EndingCase{"AltF4Cancels", "abc",
                   [](CReaderDlg& d) { KeyInField(d, IDC_TEMP_C, Qt::Key_F4, Qt::AltModifier); },
                   IDCANCEL, 0},
        EndingCase{"CloseBoxCancels", "abc", [](CReaderDlg& d) { d.GetSafeHwnd()->close(); },
                   IDCANCEL, 0}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST(ReaderApplication, TakesTheHelpCommand) {
    EXPECT_TRUE(AfxGetApp()->OnCmdMsg(ID_HELP));
}

} // namespace
