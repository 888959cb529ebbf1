#pragma once

#include "sim/sim_control.h"
#include "support/driver_library.h"

#include <string>
#include <string_view>

// The simulated instrument's test controls, found in the driver library that the
// loader's search path leads to, as the reader finds its entry points.
class SimulatedInstrument {
public:
    // False when no driver library is found, or the one found is not ours.
    bool Loaded() const { return m_library.Find<void*>("tvsim_reset") != nullptr; }
    std::string WhyNotLoaded() const {
        return m_library.WhyNot("tvsim_reset", "the simulated instrument");
    }

    void Reset() const { Lookup<decltype(&tvsim_reset)>("tvsim_reset")(); }
    void UseManualClock(bool manual) const {
        Lookup<decltype(&tvsim_use_manual_clock)>("tvsim_use_manual_clock")(manual ? 1 : 0);
    }
    void AdvanceMs(std::uint32_t ms) const {
        Lookup<decltype(&tvsim_advance_ms)>("tvsim_advance_ms")(ms);
    }
    void FailOpens(std::uint32_t count, std::uint32_t status) const {
        Lookup<decltype(&tvsim_fail_opens)>("tvsim_fail_opens")(count, status);
    }
    void ForceStatus(const char* entryPoint, std::uint32_t status) const {
        Lookup<decltype(&tvsim_force_status)>("tvsim_force_status")(entryPoint, status);
    }
    void QueueIdentifyAnswer(std::string_view bytes, std::uint32_t reportedCount,
                             std::uint32_t status) const {
        Lookup<decltype(&tvsim_queue_identify_answer)>("tvsim_queue_identify_answer")(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()), reportedCount, status);
    }
    void QueueReply(std::string_view bytes) const {
        Lookup<decltype(&tvsim_queue_reply)>("tvsim_queue_reply")(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    void SetSilent(bool silent) const {
        Lookup<decltype(&tvsim_set_silent)>("tvsim_set_silent")(silent ? 1 : 0);
    }
    std::string CallLog() const { return Lookup<decltype(&tvsim_call_log)>("tvsim_call_log")(); }
    void ClearCallLog() const { Lookup<decltype(&tvsim_clear_call_log)>("tvsim_clear_call_log")(); }

private:
    template <class Function> Function Lookup(const char* name) const {
        return m_library.Find<Function>(name);
    }

    DriverLibrary m_library;
};
