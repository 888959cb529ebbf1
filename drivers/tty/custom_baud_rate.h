#pragma once

#include <cstdint>

// The kernel's way to set a rate it has no name for (termios2 and BOTHER),
// apart from <termios.h>, whose declarations clash with the kernel's. True when
// the driver took the rate and reads it back unchanged.
bool SetCustomBaudRate(int fd, std::uint32_t rate);
