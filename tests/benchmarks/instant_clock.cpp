// The simulated instrument with its manual clock from the moment the library
// loads: each wait for an answer moves the clock instead of the time passing, so
// every answer is there at once.

#include "sim/sim_device.h"

namespace {

const bool g_instant = [] {
    tvsim_device()->Clock().UseManual(true);
    return true;
}();

} // namespace
