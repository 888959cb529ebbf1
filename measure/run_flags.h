#pragma once

#include <cstdint>

// The measuring run's program-wide state, all zero when the program loads.

// The instrument was opened and identified at dialog start.
extern std::uint8_t g_bDeviceFound;
// The poll timer runs.
extern std::uint8_t g_bTimerSet;
// A run is active: measure commands may be sent.
extern std::int32_t g_bMeasuring;
// A command was sent and its reply not yet read.
extern std::int32_t g_bAwaitingReply;
// The last reply was processed: the next command may go.
extern std::int32_t g_bReplyHandled;
