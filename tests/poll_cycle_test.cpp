/*
 * Sends timer ticks to the reader's dialog with a simulated driver behind it, and checks which
 * driver calls a tick makes, what the controls show and how the global run flags stand. A tick
 * asks for the queued bytes; with a reply of 24 it reads, shows the values and sends the next
 * command, otherwise it counts a silent tick, and the eleventh in a row halts the run. Each test
 * acts as the user through the reader that Run hands it, and finds the message boxes recorded in
 * boxes.
 */
#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"
#include "support/replies.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The calls of one full tick. The last number is the length: "12 6" and the carriage return make 5
// bytes.
const std::string kPollAndSend = "FT_GetStatus()\nFT_Read(24)\nFT_Write(12 6\\r,5)\n";

class PollCycle : public ReaderTest {};

TEST_F(PollCycle, ShowsAReadingAtEachTickAndSendsTheNextCommand) {
    sim->QueueReply(ReadingReply(23.456, 1091.347));
    Run([&](const ReaderUser& reader) {
        EXPECT_TRUE(reader.Enabled(IDC_START));
        reader.Start();
        EXPECT_FALSE(reader.Enabled(IDC_START));
        EXPECT_TRUE(reader.Enabled(IDC_STOP));
        // Drops the calls made by Start, so the log holds those of the tick alone.
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), kPollAndSend);
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+23.456   ");
        EXPECT_EQ(reader.Text(IDC_RESISTANCE), "1091.347 ");
        // 23.456 * 1.8 + 32 = 74.2208, of which only the first digits are checked here.
        EXPECT_TRUE(reader.Text(IDC_TEMP_F).starts_with("+74.22")) << reader.Text(IDC_TEMP_F);
        EXPECT_TRUE(reader.Checked(IDC_HEARTBEAT));
        reader.Tick();
        EXPECT_FALSE(reader.Checked(IDC_HEARTBEAT));
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PollCycle, TwentyThreeBytesAreATickWithoutAReply) {
    // One byte short of a reply: the tick neither reads nor sends, and the bytes stay queued.
    sim->QueueReply(ReadingReply(23.5, 1091.347).substr(0, 23));
    Run([&](const ReaderUser& reader) {
        reader.Start();
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), "FT_GetStatus()\n");
        EXPECT_EQ(g_nNoReplyTicks, 1);
        EXPECT_FALSE(reader.Checked(IDC_HEARTBEAT));
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "");
    });
}

TEST_F(PollCycle, ToleratesTenSilentTicksAndHaltsAtTheEleventh) {
    sim->SetSilent(true);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Ticks(10);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(g_nNoReplyTicks, 10);

        // Not empty, so that the empty log found below proves that the inner tick ran.
        std::string callsWhileOpen = "not shown";
        // Timer messages still arrive while a message box is open. The flags must be cleared
        // before it opens, or this inner tick would call the driver or count a twelfth silent
        // tick.
        boxes.whileOpen = [&](const ShownBox&) {
            sim->ClearCallLog();
            reader.Tick();
            callsWhileOpen = sim->CallLog();
        };
        reader.Tick();
        EXPECT_EQ(callsWhileOpen, "");
        ASSERT_EQ(boxes.Texts(), std::vector<CString>{"TeskVarnol, No Responding! Power OK?"});
        EXPECT_EQ(boxes.shown[0].type, MB_OK);
        EXPECT_EQ(boxes.shown[0].caption, AfxGetApp()->GetAppTitle());
        EXPECT_EQ(boxes.shown[0].owner, dlg.GetSafeHwnd());
        EXPECT_EQ(g_nNoReplyTicks, 11);
        EXPECT_EQ(g_bDeviceFound, 0);
        EXPECT_EQ(g_bMeasuring, 0);
        EXPECT_EQ(g_bAwaitingReply, 0);
        EXPECT_FALSE(reader.Enabled(IDC_START));
        EXPECT_FALSE(reader.Enabled(IDC_STOP));
        EXPECT_TRUE(reader.Enabled(IDC_REC));
        EXPECT_TRUE(reader.Enabled(IDC_EXIT));

        // The timer goes on; its ticks find nothing to do.
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), "");
        EXPECT_EQ(boxes.shown.size(), 1U);
    });
}

TEST_F(PollCycle, ProcessesAReplyCompleteAtTheEleventhTick) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        for (int tick = 0; tick < 10; ++tick) {
            reader.Tick(0);
        }
        EXPECT_EQ(g_nNoReplyTicks, 10);
        reader.Tick();
        // The reply is looked for before the limit is judged, so the eleventh tick sets the count
        // back instead of halting.
        EXPECT_EQ(g_nNoReplyTicks, 0);
        EXPECT_TRUE(reader.Checked(IDC_HEARTBEAT));
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PollCycle, LeavesBytesBeyondTheReplyQueuedForTheNextOne) {
    sim->QueueReply(ReadingReply(23.5, 1091.347) + "ABCDEF");
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_F), "+74.300   ");
        FT_DWORD queued = 0;
        FT_DWORD transmitQueued = 0;
        FT_DWORD events = 0;
        dlg.GetStatus(&queued, &transmitQueued, &events);
        EXPECT_EQ(queued, 6U);
    });
}

struct SendCase {
    const char* name;
    FT_STATUS status;
    int awaiting;
    int measuring;
    int found;
};

// GoogleTest finds this through the argument's namespace and prints the name for a failed case
// instead of its raw bytes.
void PrintTo(const SendCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class SendStep : public PollCycle, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendStep, CountsTheCommandAsSentOrHaltsSilently) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        // Set after Start, so that the command sent there still goes out and the tick's write gets
        // this status.
        sim->Force("FT_Write", GetParam().status);
        reader.Tick();
        const std::string shown = reader.Text(IDC_TEMP_F);
        EXPECT_EQ(g_bAwaitingReply, GetParam().awaiting);
        EXPECT_EQ(g_bMeasuring, GetParam().measuring);
        EXPECT_EQ(g_bDeviceFound, GetParam().found);
        // Stop stays enabled even after this halt, unlike after the halt for silence. Once it is
        // clicked, Start comes back only if the device still counts as found, and the last reading
        // stays on view.
        EXPECT_TRUE(reader.Enabled(IDC_STOP));

        reader.Click(IDC_STOP);
        EXPECT_EQ(reader.Enabled(IDC_START), GetParam().found == 1);
        EXPECT_FALSE(reader.Enabled(IDC_STOP));
        EXPECT_EQ(reader.Text(IDC_TEMP_F), shown);
    });
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Statuses, SendStep,
                         ::testing::Values(SendCase{"Ok", FT_OK, 1, 1, 1},
                                           SendCase{"IoErrorCountsAsSent", FT_IO_ERROR, 1, 1, 1},
                                           SendCase{"OtherHalts", FT_INVALID_HANDLE, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollCycle, HaltsWhenTheReadOfAWholeReplyFails) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        sim->Force("FT_Read", FT_IO_ERROR);
        reader.Tick();
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Tesk Varnol, No Present! USB Connected?"});
        EXPECT_EQ(g_nNoReplyTicks, 0);
        EXPECT_EQ(g_bDeviceFound, 0);
        EXPECT_FALSE(reader.Enabled(IDC_START));
        EXPECT_FALSE(reader.Enabled(IDC_STOP));
    });
}

TEST_F(PollCycle, RunsForATimerMessageOfAnyId) {
    Run([&](const ReaderUser& reader) {
        reader.Start();
        sim->ClearCallLog();
        // Gives the reply to the command sent by Start time to arrive, as the message goes
        // straight to the dialog and not through Tick.
        sim->Clock().Advance(std::chrono::milliseconds(1000));
        dlg.SendMessage(WM_TIMER, 4242);
        EXPECT_EQ(sim->CallLog(), kPollAndSend);
    });
}

TEST_F(PollCycle, KeepsTheCountOfSilentTicksAcrossStopAndStart) {
    sim->SetSilent(true);
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Ticks(4);
        reader.Click(IDC_STOP);
        reader.Start();
        // 4 + 6 = 10 silent ticks are still allowed. Had Start set the count back, the next tick
        // would be only the seventh and no box would come.
        reader.Ticks(6);
        EXPECT_TRUE(boxes.shown.empty());
        reader.Tick();
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"TeskVarnol, No Responding! Power OK?"});
    });
}

TEST_F(PollCycle, DiscardsAReplyThatArrivedAfterStop) {
    sim->QueueReply(Reply(0x85, "1", "2"));
    sim->QueueReply(ReadingReply(23.5, 1091.347));
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_STOP);
        // The first reply comes in while the reader is stopped. Start empties the receive queue,
        // so the tick reads the second reply: 23.5 * 1.8 + 32 = 74.3.
        sim->Clock().Advance(std::chrono::milliseconds(1000));
        reader.Start();
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_F), "+74.300   ");
        EXPECT_TRUE(reader.Checked(IDC_HEARTBEAT));
    });
}

TEST_F(PollCycle, RunsInsideTheValidationMessageOfStart) {
    Run([&](const ReaderUser& reader) {
        reader.TypeInterval("abc");
        boxes.whileOpen = [&](const ShownBox&) {
            // The run is already on and the field already back at 1 while the box is open, so this
            // tick takes a reading.
            reader.Tick();
            EXPECT_EQ(reader.Text(IDC_TEMP_F).substr(0, 2), "+7");
            EXPECT_EQ(reader.Text(IDC_INTERVAL), "1");
        };
        reader.Start();
        EXPECT_EQ(g_bMeasuring, 1);
        EXPECT_EQ(FocusedWindow(dlg), ControlWindow(dlg, IDC_INTERVAL));
    });
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter an integer."});
    EXPECT_EQ(dlg.m_nSaveInterval, 1);
}

TEST_F(PollCycle, ReportsATimerThatWouldNotStartAndRunsOn) {
    CDialog::FailSetTimerForTesting(true);
    Run([&](const ReaderUser& reader) {
        sim->ClearCallLog();
        reader.Click(IDC_START);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"timer ERROR"});
        // The command goes out although there is no timer, and the run counts as started; Stop
        // ends it as usual.
        EXPECT_EQ(sim->CallLog(), "FT_Purge(1)\nFT_Write(12 6\\r,5)\n");
        EXPECT_EQ(g_bTimerSet, 0);
        EXPECT_EQ(g_bMeasuring, 1);
        reader.Click(IDC_STOP);
        EXPECT_EQ(g_bMeasuring, 0);
        EXPECT_TRUE(reader.Enabled(IDC_START));
    });
}

} // namespace
