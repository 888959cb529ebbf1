#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "support/data_file.h"
#include "support/dialog_screen.h"
#include "support/reader_test.h"
#include "support/recorded_boxes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The purge must stand between the read and the write: before the write it removes left-over bytes
// of the old reply, after it the purge could take bytes of the new one. The log shows the carriage
// return as a backslash and an r, but it counts as one of the 5 bytes written.
const std::string kPollReadPurgeAndSend =
    "FT_GetStatus()\nFT_Read(24)\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n";
// Has no FT_Read, because fewer than 24 bytes were waiting.
const std::string kPollPurgeAndSend = "FT_GetStatus()\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n";

// A recording of readings 1 to 4 whose second reply the line damages.
class ReplyResync : public ReaderTest {
protected:
    ReplyResync() { FixCurrentTimeForTesting(kFixedTime); }

    // Hides the base class's Run so that recording is on before the first tick; reading 1 is then
    // in the file as well.
    void Run(const std::function<void(const ReaderUser&)>& steps) {
        ReaderTest::Run([&](const ReaderUser& reader) {
            reader.Start();
            reader.Click(IDC_REC);
            steps(reader);
            reader.Click(IDC_END);
        });
    }
    // Asks through the dialog's own wrapper, so the question itself adds an FT_GetStatus to the
    // call log.
    FT_DWORD Queued() {
        FT_DWORD queued = 0;
        FT_DWORD transmitQueued = 0;
        FT_DWORD events = 0;
        dlg.GetStatus(&queued, &transmitQueued, &events);
        return queued;
    }
    // The next tick shows reading 3, no tick counted against the run; the one
    // after reads reading 4.
    void ExpectInStepAgain(const ReaderUser& reader) const {
        // Call this only once the damaged reply is gone and the command has been sent again, or
        // this tick would not meet reply 3.
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+23.000   ");
        EXPECT_EQ(g_nNoReplyTicks, 0);
        reader.Tick();
    }
    // Readings 1, 3 and 4 recorded, only the damaged second lost, nothing said.
    void ExpectOnlyTheSecondLost() const {
        EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(3) + NthLine(4) + kEnd);
        EXPECT_TRUE(boxes.shown.empty());
    }
    void QueueReadingsWithSecond(const std::string& damaged) const {
        sim->QueueReply(NthReply(1));
        sim->QueueReply(damaged);
        sim->QueueReply(NthReply(3));
        sim->QueueReply(NthReply(4));
    }
};

// The window read is out of step by the stray byte; the whole reply behind it
// is found, shown and recorded, and the line is in step again.
TEST_F(ReplyResync, AStrayByteBeforeAReplyCostsNoReading) {
    QueueReadingsWithSecond("X" + NthReply(2));
    Run([&](const ReaderUser& reader) {
        reader.Tick();
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+22.000   ");
        EXPECT_EQ(sim->CallLog(),
                  "FT_GetStatus()\nFT_Read(24)\nFT_Read(1)\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n");
        ExpectInStepAgain(reader);
    });
    EXPECT_EQ(FileBytes(), kHeader + NthLine(1) + NthLine(2) + NthLine(3) + NthLine(4) + kEnd);
    EXPECT_TRUE(boxes.shown.empty());
}

// A stray byte inside the reply leaves no whole reply: it costs that reading.
TEST_F(ReplyResync, AStrayByteInsideAReplyCostsOneReadingAndTheNextReplyIsInStep) {
    std::string damaged = NthReply(2);
    damaged.insert(12, "X");
    QueueReadingsWithSecond(damaged);
    Run([&](const ReaderUser& reader) {
        reader.Tick();
        sim->ClearCallLog();
        reader.Tick();
        EXPECT_EQ(reader.Text(IDC_TEMP_F), "USB data error");
        EXPECT_EQ(sim->CallLog(),
                  "FT_GetStatus()\nFT_Read(24)\nFT_Read(1)\nFT_Purge(1)\nFT_Write(12 6\\r,5)\n");
        ExpectInStepAgain(reader);
    });
    ExpectOnlyTheSecondLost();
}

TEST_F(ReplyResync, ALostByteIsDroppedWhenItsRestStallsAndTheCommandGoesAgain) {
    std::string shortReply = NthReply(2);
    // Leaves 23 bytes, one short of what a read needs.
    shortReply.erase(12, 1);
    QueueReadingsWithSecond(shortReply);
    Run([&](const ReaderUser& reader) {
        // The first tick takes reading 1; the second finds 23 bytes and just counts, as the rest
        // may still be on its way.
        reader.Ticks(2);
        EXPECT_EQ(g_nNoReplyTicks, 1);
        sim->ClearCallLog();
        // The queue has not grown since the last tick, so the reply is given up here, and this
        // tick counts as unanswered too.
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), kPollPurgeAndSend);
        EXPECT_EQ(g_nNoReplyTicks, 2);
        ExpectInStepAgain(reader);
    });
    ExpectOnlyTheSecondLost();
}

// Every byte of the second reply in turn replaced by noise that no digit, sign or
// blank could be: whatever the byte hits, no value the instrument did not send
// reaches the screen or the file, and the recording goes on in step.
struct NoiseCase {
    std::size_t offset;
    char noise;
};

// ReplyResync already brings the GoogleTest fixture base, so the parameter comes through
// WithParamInterface; TestWithParam would add that base a second time.
class NoiseByte : public ReplyResync, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(NoiseByte, NeverShowsOrRecordsAValueTheInstrumentDidNotSend) {
    std::string damaged = NthReply(2);
    damaged[GetParam().offset] = GetParam().noise;
    QueueReadingsWithSecond(damaged);
    Run([&](const ReaderUser& reader) {
        reader.Tick();
        const std::string celsiusBefore = reader.Text(IDC_TEMP_C);
        const std::string fahrenheitBefore = reader.Text(IDC_TEMP_F);
        const std::string ohmsBefore = reader.Text(IDC_RESISTANCE);
        reader.Tick();
        // Damage may hit a byte the decoder does not depend on, so two outcomes are right: reading
        // 2 complete in all three fields, or the old Celsius and resistance kept. A mixture of the
        // two fails.
        if (reader.Text(IDC_TEMP_C) != celsiusBefore) {
            EXPECT_EQ(reader.Text(IDC_TEMP_C), "+22.000   ");
            EXPECT_EQ(reader.Text(IDC_TEMP_F), "+71.600   ");
            EXPECT_EQ(reader.Text(IDC_RESISTANCE), "1002.000 ");
        } else {
            EXPECT_EQ(reader.Text(IDC_RESISTANCE), ohmsBefore);
            EXPECT_THAT(reader.Text(IDC_TEMP_F),
                        ::testing::AnyOf(fahrenheitBefore, "USB data error"));
        }
        reader.Ticks(2);
    });
    EXPECT_THAT(FileBytes(), ::testing::AnyOf(kHeader + NthLine(1) + NthLine(3) + NthLine(4) + kEnd,
                                              kHeader + NthLine(1) + NthLine(2) + NthLine(3) +
                                                  NthLine(4) + kEnd));
    EXPECT_TRUE(boxes.shown.empty());
}

std::vector<NoiseCase> EveryOffsetWithEachNoise() {
    std::vector<NoiseCase> cases;
    for (std::size_t offset = 0; offset < 24; ++offset) {
        for (const char noise : {'\0', 'x', '.', '\xff'}) {
            cases.push_back({offset, noise});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryOffset, NoiseByte, ::testing::ValuesIn(EveryOffsetWithEachNoise()),
                         [](const auto& info) {
                             // The cast makes '\xff' read as 255. As a signed char it would be -1,
                             // and a minus sign is not allowed in a test name. Offset 3 with '.'
                             // becomes "Offset3Byte46".
                             return "Offset" + std::to_string(info.param.offset) + "Byte" +
                                    std::to_string(static_cast<unsigned char>(info.param.noise));
                         });

// A read that ends before its 24 bytes, or whose driver claims more than were
// asked for, is no reply: what came is dropped and the command goes again.
class MiscountedRead : public ReplyResync, public ::testing::WithParamInterface<FT_DWORD> {};

TEST_P(MiscountedRead, IsDroppedAndTheCommandSentAgain) {
    QueueReadingsWithSecond(NthReply(2));
    Run([&](const ReaderUser& reader) {
        reader.Tick();
        sim->ClearCallLog();
        // Set after the first tick, so that it falls on the read of reply 2.
        sim->ReportNextReadAs(GetParam());
        reader.Tick();
        EXPECT_EQ(sim->CallLog(), kPollReadPurgeAndSend);
        EXPECT_EQ(reader.Text(IDC_TEMP_C), "+21.000   ");
        EXPECT_EQ(g_nNoReplyTicks, 1);
        ExpectInStepAgain(reader);
    });
    ExpectOnlyTheSecondLost();
}

// 23 and 25 lie directly on either side of the one count that is accepted, 24.
INSTANTIATE_TEST_SUITE_P(Counts, MiscountedRead, ::testing::Values(0, 10, 23, 25, 4000),
                         [](const auto& info) { return "Returned" + std::to_string(info.param); });

TEST_F(ReplyResync, ShortReadsInARowStillHaltTheRunAtTheEleventhTick) {
    Run([&](const ReaderUser& reader) {
        for (int tick = 1; tick <= 11; ++tick) {
            // Holds for one read only, so it is set again before each tick.
            sim->ReportNextReadAs(12);
            reader.Tick();
        }
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"TeskVarnol, No Responding! Power OK?"});
    });
}

TEST_F(ReplyResync, AReplyStillArrivingIsNotDropped) {
    Run([&](const ReaderUser& reader) {
        sim->ClearCallLog();
        // The instrument thinks for 120 ms, then a byte comes every millisecond.
        reader.Tick(130);
        // Two samples 10 ms apart show a reply that is partly there and still growing. That growth
        // is what sets it apart from a stalled one, which would be purged.
        const FT_DWORD first = Queued();
        reader.Tick(10);
        EXPECT_GT(first, 0U);
        EXPECT_GT(Queued(), first);
        reader.Tick();
        // The log by now also covers the tick that read the complete reply, so a good reading must
        // not lead to a purge either.
        EXPECT_EQ(sim->CallLog().find("FT_Purge"), std::string::npos) << sim->CallLog();
        EXPECT_TRUE(reader.Text(IDC_TEMP_C).starts_with("+2"));
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReplyResync, AnInstrumentThatNeverAnswersWholeStillHaltsTheRunAtTheEleventhTick) {
    // Each reply lacks its last byte. Twelve are enough for the command sent at the start and one
    // more after each of the eleven ticks. Sending the command again must not reset the count, or
    // the run would never halt.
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
