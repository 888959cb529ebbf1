/*
 * Checks the polling decisions as free functions: what a tick does with the bytes queued, how many
 * bytes to read, when a parsed reply calls for a purge, and where the newest whole reply lies in a
 * backlog. No device or clock takes part. The tick counters belong to the caller and are passed
 * from one call to the next, so a sequence of ticks is tested by replaying its byte counts in
 * order.
 */
#include "instrument/poll_rules.h"

#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The queued byte counts of successive ticks and what each tick does.
struct TickCase {
    // Becomes the end of the GoogleTest test name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<std::size_t> queued;
    std::vector<AwaitedTick> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name when a case
// fails.
void PrintTo(const TickCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class AwaitedTickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(AwaitedTickTable, DecidesEachTickFromWhatIsQueued) {
    // Both counters live across the whole sequence: {5, 5} gives Wait and then DropAndResend
    // although both ticks see five bytes, so the second result depends on what the first left
    // behind.
    std::int32_t noReplyTicks = 0;
    std::uint32_t partialReplyBytes = 0;
    std::vector<AwaitedTick> decided;
    for (std::size_t queued : GetParam().queued) {
        decided.push_back(DecideAwaitedTick(queued, noReplyTicks, partialReplyBytes));
    }
    EXPECT_EQ(decided, GetParam().expected);
}

// Short names let a row's expected ticks be read against its queued counts, position by position.
constexpr auto W = AwaitedTick::Wait;
constexpr auto T = AwaitedTick::TakeReply;
constexpr auto D = AwaitedTick::DropAndResend;
constexpr auto F = AwaitedTick::Fault;

// The last row has nine silent ticks, then 5 and 9 bytes. The partial reply grows, yet the
// eleventh tick without a whole reply is still a fault.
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
    // One below the limit: the first short read brings the count to the limit, which is tolerated,
    // and the second goes past it.
    std::int32_t noReplyTicks = MAX_NO_REPLY_TICKS - 1;
    EXPECT_EQ(DecideShortRead(noReplyTicks), AwaitedTick::DropAndResend);
    EXPECT_EQ(noReplyTicks, MAX_NO_REPLY_TICKS);
    EXPECT_EQ(DecideShortRead(noReplyTicks), AwaitedTick::Fault);
}

// NoSensor appears with both values of the in-step flag, which shows that the flag decides here
// and not the meaning alone.
TEST(DataError, AnythingButAWholeReplyCallsForAPurge) {
    EXPECT_FALSE(CallsForPurge(ParsedReply{ReplyMeaning::NoSensor, true}));
    EXPECT_TRUE(CallsForPurge(ParsedReply{ReplyMeaning::NoSensor, false}));
    EXPECT_TRUE(CallsForPurge(ParsedReply{ReplyMeaning::Nothing, false}));
    EXPECT_TRUE(CallsForPurge(ParsedReply{ReplyMeaning::DataError}));
}

// 47 bytes are one short of two replies, so one reply of 24 is read and 23 bytes stay queued.
TEST(ReplyReadLength, IsOneReplyUntilASecondOneIsQueuedThenEverythingWithinBounds) {
    EXPECT_EQ(ReplyReadLength(24), 24U);
    EXPECT_EQ(ReplyReadLength(47), 24U);
    EXPECT_EQ(ReplyReadLength(48), 48U);
    EXPECT_EQ(ReplyReadLength(100), 100U);
    EXPECT_EQ(ReplyReadLength(10 * kLongestBacklog), kLongestBacklog);
}

// Reading n: 20 + n degrees at 1000 + n ohms.
std::string WholeReply(int n) {
    // n must be a single digit: a second digit would lengthen both fields and break the 24-byte
    // length on which the expected offsets rest.
    const std::string i = std::to_string(n);
    return "\x88R100" + i + ".000 \rT  2" + i + ".000 \r\n";
}

struct BacklogCase {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> offset;
    std::size_t staleReplies;
};

void PrintTo(const BacklogCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class NewestReplyTable : public ::testing::TestWithParam<BacklogCase> {};

TEST_P(NewestReplyTable, FindsTheLastWholeReplyAndCountsTheOnesBeforeIt) {
    const std::string& bytes = GetParam().bytes;
    // The span views the parameter's own bytes without a copy, and the parameter outlives the
    // call.
    const NewestReply newest = FindNewestReply(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(newest.offset, GetParam().offset);
    EXPECT_EQ(newest.staleReplies, GetParam().staleReplies);
}

// Offsets follow from 24 bytes a reply: three bytes of noise move the second reply to 27, and a
// first reply cut by five puts it at 19, where the cut one is not counted as stale.
INSTANTIATE_TEST_SUITE_P(
    Backlogs, NewestReplyTable,
    ::testing::Values(
        BacklogCase{"TwoReplies", WholeReply(1) + WholeReply(2), 24, 1},
        BacklogCase{"ThreeReplies", WholeReply(1) + WholeReply(2) + WholeReply(3), 48, 2},
        BacklogCase{"TheSameReplyTwice", WholeReply(1) + WholeReply(1), 24, 1},
        BacklogCase{"NoiseBetween", WholeReply(1) + "xyz" + WholeReply(2), 27, 1},
        BacklogCase{"PartOfTheNextBehind",
                    WholeReply(1) + WholeReply(2) + WholeReply(3).substr(0, 7), 24, 1},
        BacklogCase{"NoiseBeforeTheOnlyReply", std::string(30, 'x') + WholeReply(1), 30, 0},
        BacklogCase{"CutReplyBeforeAWholeOne", WholeReply(1).substr(5) + WholeReply(2), 19, 0},
        BacklogCase{"OnlyNoise", std::string(100, '\r'), std::nullopt, 0},
        BacklogCase{"Spaces", std::string(48, ' '), std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
