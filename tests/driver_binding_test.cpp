/*
 * Checks how CReaderDlg binds the driver's entry points and what its wrappers do when some or all
 * are unbound. The first three suites call LoadDriver directly, then run the wrappers and compare
 * two records: the simulated instrument's call log, which shows what reached the library, and the
 * recorded boxes, which show what the user was told. The last suite opens the whole dialog with no
 * library and checks its controls, its messages in order and the state it leaves behind.
 */
#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "res/resource.h"
#include "support/driver_calls.h"
#include "support/driver_library.h"
#include "support/modal.h"
#include "support/recorded_boxes.h"
#include "support/running_reader.h"
#include "support/simulated_instrument.h"

#include <QLineEdit>
#include <gtest/gtest.h>

// Each suite here runs in its own process, with the loader's search path leading
// to the full simulated driver, to one lacking an entry point, or to none.

namespace {

// Takes the index of the first entry point that failed to bind, because everything after it in
// lookup order is unbound too. With fourteen entry points, 1 gives thirteen messages and 13 gives
// one.
std::vector<CString> NotValidMessages(std::size_t firstUnbound) {
    std::vector<CString> messages;
    for (std::size_t i = firstUnbound; i < kEntryPointsInLookupOrder.size(); ++i) {
        messages.push_back(kEntryPointsInLookupOrder[i] + " is not valid!");
    }
    return messages;
}

TEST(DriverBinding, BindsAllFourteenSilentlyAndEveryWrapperReachesTheLibrary) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    dlg.LoadDriver();
    EXPECT_TRUE(boxes.shown.empty());

    // From here the log holds just the wrappers' own calls, so it can be compared whole with the
    // list.
    sim->ClearCallLog();
    CallEveryWrapper(dlg);
    EXPECT_EQ(CalledEntryPoints(sim->CallLog()), kEntryPointsInLookupOrder);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(DriverWithoutRead, LeavesReadAndEveryEntryPointAfterItUnbound) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    dlg.LoadDriver();
    // One message stands for the whole failed load: the lookup stops at the first missing name, so
    // the later entry points are not reported one by one.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Error: Can't Find FT_Read"});
    EXPECT_NE(dlg.m_pfnWrite, nullptr);
    EXPECT_EQ(dlg.m_pfnGetStatus, nullptr);

    // The load message is dropped so that the boxes compared below come from the wrappers alone.
    boxes.shown.clear();
    sim->ClearCallLog();
    const std::vector<FT_STATUS> statuses = CallEveryWrapper(dlg);
    EXPECT_EQ(CalledEntryPoints(sim->CallLog()), std::vector<std::string>{"FT_Write"});
    EXPECT_EQ(boxes.Texts(), NotValidMessages(1));
    // The first status belongs to FT_Write, which reached the library, so it is left out. The
    // thirteen unbound wrappers answer 1 without a library call.
    EXPECT_EQ(std::vector<FT_STATUS>(statuses.begin() + 1, statuses.end()),
              std::vector<FT_STATUS>(13, 1));
    for (const ShownBox& box : boxes.shown) {
        EXPECT_EQ(box.type, MB_ICONEXCLAMATION);
        EXPECT_EQ(box.caption, AfxGetApp()->GetAppTitle());
    }
}

TEST(DriverWithoutGetStatus, AnswersOneAndLeavesTheOutValuesAtEveryCall) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    dlg.LoadDriver();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Error: Can't Find FT_GetStatus"});

    boxes.shown.clear();
    sim->ClearCallLog();
    CallEveryWrapper(dlg);
    const std::vector<std::string> bound(kEntryPointsInLookupOrder.begin(),
                                         kEntryPointsInLookupOrder.end() - 1);
    EXPECT_EQ(CalledEntryPoints(sim->CallLog()), bound);
    EXPECT_EQ(boxes.Texts(), NotValidMessages(13));

    // Three different nonzero values, so that an out value cleared, overwritten or swapped with
    // another would show.
    FT_DWORD rx = 7;
    FT_DWORD tx = 8;
    FT_DWORD events = 9;
    EXPECT_EQ(dlg.GetStatus(&rx, &tx, &events), 1U);
    EXPECT_EQ(dlg.GetStatus(&rx, &tx, &events), 1U);
    EXPECT_EQ(rx, 7U);
    EXPECT_EQ(tx, 8U);
    EXPECT_EQ(events, 9U);
    // One box from CallEveryWrapper and one from each of the two calls above: the message is
    // repeated at every call, not just the first.
    EXPECT_EQ(boxes.Texts().size(), 3U);
}

TEST(NoDriverLibrary, StartsAfterTheTenMessagesWithStartDisabled) {
    const DriverLibrary installed;
    REQUIRE_LOADER_FINDS(!installed,
                         "This test needs the loader to find no libftd2xx.so, but it finds " +
                             installed.Path() + ".");
    RecordedBoxes boxes;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        for (int id : {IDC_START, IDC_STOP, IDC_REC, IDC_END}) {
            EXPECT_FALSE(dlg.GetDlgItem(id)->GetSafeHwnd()->isEnabled()) << id;
        }
        EXPECT_TRUE(dlg.GetDlgItem(IDC_EXIT)->GetSafeHwnd()->isEnabled());
        EXPECT_EQ(ControlWidget<QLineEdit>(dlg, IDC_DEVICE_STATUS)->text(), "No Tesk Varnol  !");
        EXPECT_EQ(ControlWidget<QLineEdit>(dlg, IDC_INTERVAL)->text(), "1");
    });

    // The order is part of the expectation. FT_OpenEx is tried twice, on either side of the "No
    // Tesk Varnol" box, and the setup calls still run after both attempts fail. Of those,
    // FT_SetBaudRate is the one followed by a second box of its own.
    const std::vector<std::pair<CString, UINT>> expected = {
        {"Error: Can't Load ft8u245.dll", MB_ICONEXCLAMATION},
        {"FT_Close is not valid!", MB_ICONEXCLAMATION},
        {"FT_OpenEx is not valid!", MB_ICONEXCLAMATION},
        {"No Tesk Varnol", MB_OK},
        {"FT_OpenEx is not valid!", MB_ICONEXCLAMATION},
        {"FT_SetFlowControl is not valid!", MB_ICONEXCLAMATION},
        {"FT_SetBaudRate is not valid!", MB_ICONEXCLAMATION},
        {"data rate not OK", MB_OK},
        {"FT_SetDataCharacteristics is not valid!", MB_ICONEXCLAMATION},
        {"FT_SetTimeouts is not valid!", MB_ICONEXCLAMATION},
    };
    // Asserted rather than expected, since the loop indexes both lists by the same position.
    ASSERT_EQ(boxes.shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(boxes.shown[i].text, expected[i].first) << i;
        EXPECT_EQ(boxes.shown[i].type, expected[i].second) << i;
        EXPECT_EQ(boxes.shown[i].caption, AfxGetApp()->GetAppTitle()) << i;
    }
    // Checked after the dialog has closed: the status text stays in the member, and neither the
    // library handle nor the device handle was ever filled.
    EXPECT_EQ(dlg.m_strDeviceStatus, "No Tesk Varnol  !");
    EXPECT_EQ(g_bDeviceFound, 0);
    EXPECT_EQ(dlg.m_hDriver, nullptr);
    EXPECT_EQ(dlg.m_ftHandle, nullptr);
}

} // namespace
