#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "support/data_file.h"
#include "support/modal.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"

#include <gtest/gtest.h>

namespace {

const std::string kPollReadPurgeAndSend =
    "FT_GetStatus()\nFT_Read(24)\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n";
const std::string kPollPurgeAndSend = "FT_GetStatus()\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n";

// A recording of readings 1 to 4 whose second reply the line damages.
class ReplyResync : public ReaderTest {
protected:
    ReplyResync() { FixCurrentTimeForTesting(kFixedTime); }

    void Run(const std::function<void(const ReaderUser&)>& steps) {
        ReaderTest::Run([&](const ReaderUser& reader) {
            reader.Start();
            reader.Click(IDC_REC);
            steps(reader);
            reader.Click(IDC_END);
        });
    }
    FT_DWORD Queued() {
        FT_DWORD queued = 0;
        FT_DWORD transmitQueued = 0;
        FT_DWORD events = 0;
        dlg.GetStatus(&queued, &transmitQueued, &events);
        return queued;
    }
    void QueueReadingsWithSecond(const std::string& damaged) const {
        sim->QueueReply(NthReply(1));
        sim->QueueReply(damaged);
        sim->QueueReply(NthReply(3));
        sim->QueueReply(NthReply(4));
    }
};

TEST_F(ReplyResync, AStrayByteCostsOneReadingAndTheNextReplyIsInStep) {
    QueueReadingsWithSecond("X" + NthReply(2));
    Run([&](const ReaderUser& reader) {
        reader.Tick();
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_F), "USB data error");
        EXPECT_EQ(sim->CallLog(), kPollReadPurgeAndSend);
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+23.000   ");
        reader.Tick();
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(3) + NthLine(4) + kEnd);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReplyResync, ALostByteIsDroppedWhenItsRestStallsAndTheCommandGoesAgain) {
    std::string shortReply = NthReply(2);
    shortReply.erase(12, 1);
    QueueReadingsWithSecond(shortReply);
    Run([&](const ReaderUser& reader) {
        reader.Ticks(2);
        EXPECT_EQ(g_nNoReplyTicks, 1);
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), kPollPurgeAndSend);
        EXPECT_EQ(g_nNoReplyTicks, 2);
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+23.000   ");
        EXPECT_EQ(g_nNoReplyTicks, 0);
        reader.Tick();
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(3) + NthLine(4) + kEnd);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReplyResync, AReplyStillArrivingIsNotDropped) {
    Run([&](const ReaderUser& reader) {
        sim->ClearCallLog();
        // The instrument thinks for 120 ms, then a byte comes every millisecond.
        reader.Tick(130);
        const FT_DWORD first = Queued();
        reader.Tick(10);
        EXPECT_GT(first, 0U);
        EXPECT_GT(Queued(), first);
        reader.Tick();
        EXPECT_EQ(sim->CallLog().find("FT_Purge"), std::string::npos) << sim->CallLog();
        EXPECT_TRUE(reader.Text(IDC_TEMP_C).startsWith("+2"));
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReplyResync, AnInstrumentThatNeverAnswersWholeStillHaltsTheRunAtTheEleventhTick) {
    for (int reply = 0; reply < 12; ++reply) {
        sim->QueueReply(NthReply(1).substr(0, 23));
    }
    Run([&](const ReaderUser& reader) {
        reader.Ticks(10);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(g_nNoReplyTicks, 10);
        reader.Tick();
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"TeskVarnol, No Responding! Power OK?"});
        EXPECT_EQ(g_nNoReplyTicks, 11);
    });
}

} // namespace
