// Points our serial driver at a test's own sysfs and device trees in a program
// the test starts, before the program loads the driver: preloaded with
// TVTTY_TEST_SYSFS, TVTTY_TEST_DEV and TVTTY_TEST_SYSTEM set.

#include "drivers/tty/tty_control.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

[[gnu::constructor]] void PointTheDriverAtTheTestsTrees() {
    const char* sysfs = std::getenv("TVTTY_TEST_SYSFS");
    const char* dev = std::getenv("TVTTY_TEST_DEV");
    const char* system = std::getenv("TVTTY_TEST_SYSTEM");
    if (sysfs == nullptr || dev == nullptr || system == nullptr) {
        return;
    }
    // Loaded for good: the program's own load of the library finds this one.
    void* driver = dlopen("libftd2xx.so", RTLD_NOW | RTLD_GLOBAL);
    if (driver == nullptr) {
        return;
    }
    if (auto setRoots =
            reinterpret_cast<decltype(&tvtty_set_roots)>(dlsym(driver, "tvtty_set_roots"))) {
        setRoots(sysfs, dev, system);
    }
}

} // namespace
