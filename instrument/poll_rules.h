#pragma once

// What a poll tick does while the reply to the one outstanding measure command
// is awaited, for every program that polls the instrument: a reply read only
// once it is queued whole; a partial reply that stops growing dropped and the
// command sent again; the eleventh tick in a row without a reply a fault; a
// reply out of step or damaged followed by a purge of what is queued.

#include "instrument/reply.h"

#include <cstddef>
#include <cstdint>

// Ticks in a row tolerated without a whole reply.
inline constexpr std::int32_t MAX_NO_REPLY_TICKS = 10;

enum class AwaitedTick {
    // Nothing to do until the next tick.
    Wait,
    // A whole reply is queued: read it.
    TakeReply,
    // Purge what is queued and send the command again.
    DropAndResend,
    // The instrument stayed silent too long.
    Fault,
};

// What a tick does while a reply is awaited, with `queued` bytes waiting. A tick
// without a whole reply counts in noReplyTicks; partialReplyBytes remembers how
// far a partial reply had grown, to see it stop. Queued bytes that have not
// grown since the last tick never will: a reply takes about 25 ms on the line.
AwaitedTick DecideAwaitedTick(std::size_t queued, std::int32_t& noReplyTicks,
                              std::uint32_t& partialReplyBytes);

// What follows a read that ended short of a whole reply (its timeout ran out, or
// the driver miscounted): a tick without a reply, the rest dropped and the
// command sent again.
AwaitedTick DecideShortRead(std::int32_t& noReplyTicks);

// A reply without its markers in place is out of step with the line, a byte too
// many or too few, and what is left of it would shift every later reply; a
// damaged reading may have lost or gained a byte as well.
inline bool CallsForPurge(const ParsedReply& parsed) {
    return parsed.check != ReplyCheck::Passed;
}
