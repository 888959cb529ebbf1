/*
 * Checks the decisions taken on each tick while a reply is awaited, after a read that came up
 * short, and after a reply that holds no reading. The table feeds successive queue lengths through
 * one pair of counters, as a polling loop would, and compares the whole run of decisions.
 */
#include "instrument/poll_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The queued byte counts of successive ticks and what each tick does.
struct TickCase {
    const char* name;
    std::vector<std::size_t> queued;
    std::vector<AwaitedTick> expected;
};

void PrintTo(const TickCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class AwaitedTickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(AwaitedTickTable, DecidesEachTickFromWhatIsQueued) {
    // Both counters live across the ticks of one case, because a decision depends on what came
    // before: 5 queued bytes are awaited at first but dropped when the next tick still finds 5.
    std::int32_t noReplyTicks = 0;
    std::uint32_t partialReplyBytes = 0;
    std::vector<AwaitedTick> decided;
    for (std::size_t queued : GetParam().queued) {
        decided.push_back(DecideAwaitedTick(queued, noReplyTicks, partialReplyBytes));
    }
    EXPECT_EQ(decided, GetParam().expected);
}

constexpr auto W = AwaitedTick::Wait;
constexpr auto T = AwaitedTick::TakeReply;
constexpr auto D = AwaitedTick::DropAndResend;
constexpr auto F = AwaitedTick::Fault;

// A whole reply is 24 bytes. Partial replies do not restart the count of ticks without a reply:
// after nine empty ticks, 5 bytes make the tenth and are awaited, and 9 bytes on the eleventh are
// a fault although the reply is still growing.
INSTANTIATE_TEST_SUITE_P(
    Ticks, AwaitedTickTable,
    ::testing::Values(TickCase{"WholeReply", {24}, {T}}, TickCase{"MoreThanAReply", {30}, {T}},
                      TickCase{"TenSilentTicksTolerated", std::vector<std::size_t>(10, 0),
                               std::vector<AwaitedTick>(10, W)},
                      TickCase{"EleventhSilentTickIsAFault",
                               std::vector<std::size_t>(11, 0),
                               {W, W, W, W, W, W, W, W, W, W, F}},
                      TickCase{"GrowingPartialReplyAwaited", {5, 12, 23, 24}, {W, W, W, T}},
                      TickCase{"StalledPartialReplyDropped", {5, 5}, {W, D}},
                      TickCase{"ShrunkPartialReplyDropped", {12, 5}, {W, D}},
                      TickCase{"PartialTicksCountTowardsTheFault",
                               {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 9},
                               {W, W, W, W, W, W, W, W, W, W, F}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortRead, DropsAndResendsUntilTheEleventhTickWithoutAReply) {
    // Starting one below the limit, the first call reaches it and still resends; the second goes
    // beyond it and is the fault.
    std::int32_t noReplyTicks = MAX_NO_REPLY_TICKS - 1;
    EXPECT_EQ(DecideShortRead(noReplyTicks), AwaitedTick::DropAndResend);
    EXPECT_EQ(noReplyTicks, MAX_NO_REPLY_TICKS);
    EXPECT_EQ(DecideShortRead(noReplyTicks), AwaitedTick::Fault);
}

TEST(DataError, OnlyAReplyThatFailedItsChecksCallsForAPurge) {
    // A missing sensor is reported in a sound reply, so the byte stream is still in step and
    // nothing needs purging.
    EXPECT_FALSE(CallsForPurge(ParsedReply{ReplyCheck::Passed, STATUS_NO_SENSOR}));
    EXPECT_TRUE(CallsForPurge(ParsedReply{ReplyCheck::NoMarker}));
    EXPECT_TRUE(CallsForPurge(ParsedReply{ReplyCheck::DamagedReading, STATUS_READING}));
}

} // namespace
