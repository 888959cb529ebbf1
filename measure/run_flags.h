#pragma once

#include "platform/text_stream.h"

#include <cstdint>
#include <memory>

// The measuring run's program-wide state, all zero when the program loads.
// Only 0 and 1 are ever stored in the flags. The poll cycle's decisions to wait
// for a reply and to send the next command test for exactly 1; every other
// test takes any non-zero value as set.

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

// Puts every variable above back as the program loads it, closing the data file.
void ResetRunFlags();
