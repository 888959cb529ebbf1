#include "res/resource.h"
#include "support/dialog_screen.h"
#include "ui/reader_dlg.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <utility>

// On Windows, assistive technology names a field after the label before it on
// its own; with Qt the dialog names each field itself.

namespace {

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
        EXPECT_EQ(ControlText(dlg, IDC_START), "Start");
    });
}

} // namespace
