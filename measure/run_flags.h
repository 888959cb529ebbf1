#pragma once

#include "platform/text_stream.h"

#include <cstdint>
#include <memory>

// The measuring run's program-wide state, all zero when the program loads.
// Flags said to be 1 are compared with exactly 1; flags said to be set, with
// non-zero.

// The instrument was opened and identified at dialog start; a fault of the poll
// cycle clears it for good.
extern std::uint8_t g_bDeviceFound;
// The poll timer runs.
extern std::uint8_t g_bTimerSet;
// A run is active: measure commands may be sent.
extern std::int32_t g_bMeasuring;
// A command was sent and its reply not yet read.
extern std::int32_t g_bAwaitingReply;
// The last reply was processed: the next command may go.
extern std::int32_t g_bReplyHandled;
// Consecutive ticks, while a reply is awaited, without a whole reply queued.
extern std::int32_t g_nNoReplyTicks;
// Readings left until the next reading line of a recording.
extern std::int32_t g_nSaveCountdown;
// The data file; null while none is open.
extern std::unique_ptr<TextStream> g_pDataFile;
