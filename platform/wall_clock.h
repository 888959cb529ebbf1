#pragma once

#include <ctime>
#include <optional>

// The time of day as the C library's time() gives it, unless a test fixed it.
std::time_t CurrentTime();
void FixCurrentTimeForTesting(std::optional<std::time_t> fixed);
