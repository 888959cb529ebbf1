#pragma once

// What a poll tick does while the reply to the one outstanding measure command
// is awaited, for every program that polls the instrument: a reply read only
// once it is queued whole; a partial reply that stops growing dropped and the
// command sent again; the eleventh tick in a row without a reply a fault; a
// reply out of step or damaged followed by a purge of what is queued.

#include "instrument/reply.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The same for a program that keeps the bytes it reads until they hold a whole
// reply: a tick at which the `received` bytes hold none.
AwaitedTick DecideTickWithoutWholeReply(std::size_t received, std::int32_t& noReplyTicks,
                                        std::uint32_t& partialReplyBytes);

// What follows a read that ended short of a whole reply (its timeout ran out, or
// the driver miscounted): a tick without a reply, the rest dropped and the
// command sent again.
AwaitedTick DecideShortRead(std::int32_t& noReplyTicks);

// Anything but a whole reply may be out of step with the line, a byte too many
// or too few, and what is left of it would shift every later reply; a window
// with one marker in place by chance is no sign of the contrary.
inline bool CallsForPurge(const ParsedReply& parsed) {
    return !parsed.inStep;
}

// Bytes a tick reads once a whole reply is queued: the reply alone, or, when
// more than one reply's worth waits, everything up to kLongestBacklog. A
// second reply behind the first answers a command sent since, so the first is
// stale: taking one reply a tick would date every later reading a tick late.
inline constexpr std::size_t kLongestBacklog = 64 * 1024;
std::size_t ReplyReadLength(std::size_t queued);

struct NewestReply {
    // Where in the bytes the newest whole reply begins; none when no whole
    // reply is there.
    std::optional<std::size_t> offset;
    // The whole replies before it, dropped unread.
    std::size_t staleReplies = 0;
};

// The newest whole reply among bytes read, found at whichever offset noise or
// a cut reply has left it.
NewestReply FindNewestReply(std::span<const std::uint8_t> bytes);
