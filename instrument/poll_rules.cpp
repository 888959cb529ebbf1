/*
 * Decides what a tick does about an awaited reply, and picks the newest whole reply out of a
 * backlog. No device is touched: the decisions rest on byte counts and on counters the caller
 * keeps between ticks. Nothing here sets noReplyTicks back to zero.
 */
#include "instrument/poll_rules.h"

#include <algorithm>

AwaitedTick DecideAwaitedTick(std::size_t queued, std::int32_t& noReplyTicks,
                              std::uint32_t& partialReplyBytes) {
    return queued >= MEASURE_REPLY_LEN
               ? AwaitedTick::TakeReply
               : DecideTickWithoutWholeReply(queued, noReplyTicks, partialReplyBytes);
}

AwaitedTick DecideTickWithoutWholeReply(std::size_t received, std::int32_t& noReplyTicks,
                                        std::uint32_t& partialReplyBytes) {
    // Counted before the bytes are looked at, so a partial reply that keeps growing still ends in
    // a fault.
    if (++noReplyTicks > MAX_NO_REPLY_TICKS) {
        return AwaitedTick::Fault;
    }
    // Counts of 0, 10, 10 give Wait, Wait, DropAndResend.
    if (received == 0 || received > partialReplyBytes) {
        partialReplyBytes = static_cast<std::uint32_t>(received);
        return AwaitedTick::Wait;
    }
    return AwaitedTick::DropAndResend;
}

AwaitedTick DecideShortRead(std::int32_t& noReplyTicks) {
    return ++noReplyTicks > MAX_NO_REPLY_TICKS ? AwaitedTick::Fault : AwaitedTick::DropAndResend;
}

std::size_t ReplyReadLength(std::size_t queued) {
    // 47 queued bytes still read 24; 48 read all 48.
    return queued < 2 * MEASURE_REPLY_LEN ? MEASURE_REPLY_LEN : std::min(queued, kLongestBacklog);
}

namespace {

// A whole reply has its R, CR, T and CR in place: looked at first, a megabyte of
// noise is gone through in a moment.
bool WholeReplyAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::uint8_t* reply = bytes.data() + offset;
    // Offsets 10 and 21 are left to ParseReply, since a nine-digit value may fill them.
    return reply[1] == 'R' && reply[11] == '\r' && reply[12] == 'T' && reply[22] == '\r' &&
           ParseReply(bytes.subspan(offset).first<MEASURE_REPLY_LEN>()).inStep;
}

} // namespace

NewestReply FindNewestReply(std::span<const std::uint8_t> bytes) {
    NewestReply found;
    if (bytes.size() < MEASURE_REPLY_LEN) {
        return found;
    }
    // Newest first: 50 bytes start at offset 26, and offset 0 is tried too.
    for (std::size_t offset = bytes.size() - MEASURE_REPLY_LEN + 1; offset-- > 0;) {
        if (WholeReplyAt(bytes, offset)) {
            found.offset = offset;
            break;
        }
    }
    if (!found.offset) {
        return found;
    }
    for (std::size_t offset = 0; offset + MEASURE_REPLY_LEN <= *found.offset;) {
        if (WholeReplyAt(bytes, offset)) {
            ++found.staleReplies;
            // Steps over the whole reply, so none of its bytes count twice.
            offset += MEASURE_REPLY_LEN;
        } else {
            ++offset;
        }
    }
    return found;
}
