/*
 * A fixed value set here overrides the clock until nullopt clears it.
 */
#include "platform/wall_clock.h"

namespace {
std::optional<std::time_t> g_fixedTime;
}

std::time_t CurrentTime() {
    return g_fixedTime.value_or(std::time(nullptr));
}

void FixCurrentTimeForTesting(std::optional<std::time_t> fixed) {
    g_fixedTime = fixed;
}
