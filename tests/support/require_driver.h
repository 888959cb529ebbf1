#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

// Where the test runner sets the loader's search for each group of tests (ctest,
// and the Windows run beside the simulated instrument), a group that finds the
// wrong driver library was routed wrong and must not pass untested.
inline bool DriverLibraryIsRequired() {
    return std::getenv("READER_TESTS_REQUIRE_DRIVER") != nullptr;
}

// Stops the running test, saying why, when the loader's search does not lead to
// what the test needs: it fails where the driver library is required, and is
// skipped when the test program is run by hand.
#define REQUIRE_LOADER_FINDS(found, why)                                                           \
    if (found) {                                                                                   \
    } else if (DriverLibraryIsRequired())                                                          \
        FAIL() << (why);                                                                           \
    else                                                                                           \
        GTEST_SKIP() << (why)

// The same for `library` (anything with Loaded() and WhyNotLoaded()), the driver
// library the test needs.
#define REQUIRE_DRIVER(library) REQUIRE_LOADER_FINDS((library).Loaded(), (library).WhyNotLoaded())
