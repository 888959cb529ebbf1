#include "d2xx/baud_rates.h"
#include "support/driver_library.h"
#include "support/simulated_instrument.h"

#include <gtest/gtest.h>

namespace {

// The simulated chip takes the rates our serial driver takes, and no other, so
// that nothing passes with the simulator that a real port would refuse.
TEST(SimulatedLineSettings, TakeTheStandardBaudRatesOnly) {
    const SimulatedInstrument sim;
    REQUIRE_DRIVER(sim);
    const DriverLibrary library;
    const auto open = library.Find<decltype(&FT_Open)>("FT_Open");
    const auto setBaudRate = library.Find<decltype(&FT_SetBaudRate)>("FT_SetBaudRate");
    const auto close = library.Find<decltype(&FT_Close)>("FT_Close");
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(open(0, &handle), FT_OK);
    for (const FT_DWORD rate : kStandardBaudRates) {
        EXPECT_EQ(setBaudRate(handle, rate), FT_OK) << rate;
    }
    for (const FT_DWORD rate : {0U, 183U, 14400U, 3000001U}) {
        EXPECT_EQ(setBaudRate(handle, rate), FT_INVALID_BAUD_RATE) << rate;
    }
    close(handle);
}

} // namespace
