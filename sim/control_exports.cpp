/*
 * Lets tests steer the simulated device through plain C functions. They pass their arguments on to
 * the one SimDevice instance that the driver entry points also use, so what is set here shapes how
 * later driver calls answer.
 */
#include "sim/sim_control.h"
#include "sim/sim_device.h"

extern "C" {

void tvsim_reset() {
    SimDevice::Instance().Reset();
}

void tvsim_use_manual_clock(int manual) {
    SimDevice::Instance().Clock().UseManual(manual != 0);
}

void tvsim_advance_ms(std::uint32_t ms) {
    SimDevice::Instance().Clock().Advance(std::chrono::milliseconds(ms));
}

void tvsim_fail_opens(std::uint32_t count, std::uint32_t status) {
    SimDevice::Instance().FailOpens(count, status);
}

void tvsim_force_status(const char* entryPoint, std::uint32_t status) {
    SimDevice::Instance().Force(entryPoint, status);
}

// The length is given apart, so an answer may contain zero bytes.
void tvsim_queue_identify_answer(const void* bytes, std::uint32_t length,
                                 std::uint32_t reportedCount, std::uint32_t status) {
    SimDevice::Instance().QueueIdentifyAnswer(std::string(static_cast<const char*>(bytes), length),
                                              reportedCount, status);
}

void tvsim_queue_reply(const void* bytes, std::uint32_t length) {
    SimDevice::Instance().QueueReply(std::string(static_cast<const char*>(bytes), length));
}

void tvsim_set_silent(int silent) {
    SimDevice::Instance().SetSilent(silent != 0);
}

// The caller must not free the text and should copy it before another call is logged or the log is
// cleared.
const char* tvsim_call_log() {
    return SimDevice::Instance().CallLog().c_str();
}

void tvsim_clear_call_log() {
    SimDevice::Instance().ClearCallLog();
}
}
