/*
 * Chooses the next step of a poll tick from the queued byte count and two counters the caller
 * keeps between ticks.
 */
#include "instrument/poll_rules.h"

AwaitedTick DecideAwaitedTick(std::size_t queued, std::int32_t& noReplyTicks,
                              std::uint32_t& partialReplyBytes) {
    if (queued >= MEASURE_REPLY_LEN) {
        return AwaitedTick::TakeReply;
    }
    if (++noReplyTicks > MAX_NO_REPLY_TICKS) {
        return AwaitedTick::Fault;
    }
    // 10 bytes after 6 have grown, so the tick waits; 10 after 10 have stalled and are dropped.
    if (queued == 0 || queued > partialReplyBytes) {
        partialReplyBytes = static_cast<std::uint32_t>(queued);
        return AwaitedTick::Wait;
    }
    return AwaitedTick::DropAndResend;
}

AwaitedTick DecideShortRead(std::int32_t& noReplyTicks) {
    return ++noReplyTicks > MAX_NO_REPLY_TICKS ? AwaitedTick::Fault : AwaitedTick::DropAndResend;
}
