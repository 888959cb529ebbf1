#pragma once

#include "platform/dynamic_library.h"
#include "sim/sim_device.h"
#include "support/require_driver.h"

#include <cstdlib>
#include <string>

// The simulated instrument in the driver library that the reader would load,
// found as the reader finds its entry points. Tests script it with its own
// controls: sim->QueueReply(...).
class SimulatedInstrument {
public:
    // False when no driver library is found, or the one found is not ours.
    bool Loaded() const { return m_device != nullptr; }
    std::string WhyNotLoaded() const {
        const char* searchPath = std::getenv("LD_LIBRARY_PATH");
        return std::string(
                   "This test needs the simulated instrument as the driver library, but "
                   "the loader finds none that exports tvsim_device (LD_LIBRARY_PATH is \"") +
               (searchPath == nullptr ? "" : searchPath) +
               "\"; ctest sets it for each test, and on Windows the simulated instrument lies "
               "beside the tests as Ftd2xx.dll).";
    }

    SimDevice* operator->() const { return m_device; }

private:
    SimDevice* m_device = [] {
        HMODULE library = LoadLibraryA("Ftd2xx.dll");
        void* address = library == nullptr
                            ? nullptr
                            : reinterpret_cast<void*>(GetProcAddress(library, "tvsim_device"));
        const auto device = reinterpret_cast<decltype(&tvsim_device)>(address);
        return device == nullptr ? nullptr : device();
    }();
};
