#pragma once

// The simulated instrument's controls for tests, exported beside the driver's
// entry points. Tests look them up in the loaded library by name.

#include <cstdint>

extern "C" {

// Back to a plugged-in, idle instrument on the real clock, with nothing scripted.
void tvsim_reset();
// A manual clock moves only when advanced or when a blocking read waits.
void tvsim_use_manual_clock(int manual);
void tvsim_advance_ms(std::uint32_t ms);
// The next count opens fail with the status.
void tvsim_fail_opens(std::uint32_t count, std::uint32_t status);
// Every call of the named entry point answers the status and does nothing else.
void tvsim_force_status(const char* entryPoint, std::uint32_t status);
// The read after the next identify command delivers these bytes, reports the
// count and answers the status.
void tvsim_queue_identify_answer(const void* bytes, std::uint32_t length,
                                 std::uint32_t reportedCount, std::uint32_t status);
// The next measure command is answered with exactly these bytes.
void tvsim_queue_reply(const void* bytes, std::uint32_t length);
// A silent instrument never answers a measure command.
void tvsim_set_silent(int silent);
// Every driver call since the last clear, one "name(arguments)" a line.
const char* tvsim_call_log();
void tvsim_clear_call_log();
}
