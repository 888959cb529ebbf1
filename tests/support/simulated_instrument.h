#pragma once

#include "sim/sim_device.h"
#include "support/driver_library.h"

#include <string>

// The simulated instrument in the driver library that the loader's search path
// leads to, found as the reader finds its entry points. Tests script it with its
// own controls: sim->QueueReply(...).
class SimulatedInstrument {
public:
    // False when no driver library is found, or the one found is not ours.
    bool Loaded() const { return m_device != nullptr; }
    std::string WhyNotLoaded() const {
        return m_library.WhyNot("tvsim_device", "the simulated instrument");
    }

    SimDevice* operator->() const { return m_device; }

private:
    DriverLibrary m_library;
    SimDevice* m_device = [this] {
        const auto device = m_library.Find<decltype(&tvsim_device)>("tvsim_device");
        return device == nullptr ? nullptr : device();
    }();
};
