// The poll timer's real ticks while a box that a tick opened waits for the user.

#include "measure/run_flags.h"
#include "support/data_file.h"
#include "support/file_size_limit.h"
#include "support/modal.h"
#include "support/recorded_boxes.h"
#include "support/running_reader.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Real ticks at a multiple of the poll period's pace.
class FastTimers {
public:
    explicit FastTimers(int speedUp) { CDialog::SpeedUpTimersForTesting(speedUp); }
    ~FastTimers() { CDialog::SpeedUpTimersForTesting(1); }
    FastTimers(const FastTimers&) = delete;
    FastTimers& operator=(const FastTimers&) = delete;
};

TEST(DriverWithoutGetStatus, ItsHeldMessageLetsTicksRunAndTheNoReplyFaultComesOnce) {
    constexpr int kPeriodMs = 50;
    const FastTimers fastTimers(1000 / kPeriodMs);
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    QElapsedTimer sinceStart;
    qint64 faultAfterMs = -1;
    bool heldMessageClosed = false;
    boxes.whileOpen = [&](const ShownBox& box) {
        if (box.text == "FT_GetStatus is not valid!") {
            // The user leaves the message open until a while after the fault.
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() >= 2; }, 40 * kPeriodMs));
            QTest::qWait(3 * kPeriodMs);
            heldMessageClosed = true;
        } else {
            faultAfterMs = sinceStart.elapsed();
        }
    };
    RunModal(dlg, [&] {
        boxes.shown.clear();
        ClickButton(dlg, IDC_START);
        sinceStart.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return heldMessageClosed; }, 60 * kPeriodMs));
        // The tick that showed the message resumes, and later ticks find the run halted.
        QTest::qWait(3 * kPeriodMs);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_START)->GetSafeHwnd()->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_STOP)->GetSafeHwnd()->isEnabled());
    });
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"FT_GetStatus is not valid!",
                                                   "TeskVarnol, No Responding! Power OK?"}));
    EXPECT_EQ(g_nNoReplyTicks, 11);
    EXPECT_GE(faultAfterMs, 10 * kPeriodMs);
}

TEST(TicksInsideBoxes, TheWriteFailureMessageDoesNotPauseTheReadings) {
    // Long enough for the instrument's reply to come within one period.
    constexpr int kPeriodMs = 200;
    const FastTimers fastTimers(1000 / kPeriodMs);
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    sim->Clock().UseManual(false);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    int flipsWhileOpen = -1;
    RunModal(dlg, [&] {
        auto* heartbeat = ControlWidget<QCheckBox>(dlg, IDC_HEARTBEAT);
        int flips = 0;
        QObject::connect(heartbeat, &QCheckBox::toggled, [&] { ++flips; });
        boxes.whileOpen = [&](const ShownBox&) {
            const int before = flips;
            QTest::qWait(4 * kPeriodMs);
            flipsWhileOpen = flips - before;
        };
        ClickButton(dlg, IDC_START);
        ClickButton(dlg, IDC_REC);
        ASSERT_TRUE(boxes.shown.empty());
        const FileSizeLimit diskFull(QFileInfo("U_data.txt").size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return flipsWhileOpen >= 0; }, 40 * kPeriodMs));
        ClickButton(dlg, IDC_STOP);
    });
    EXPECT_GE(flipsWhileOpen, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{DataFileBox(kCannotWrite, std::strerror(EFBIG))});
}

} // namespace
