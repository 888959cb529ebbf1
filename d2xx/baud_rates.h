#pragma once

#include "d2xx/d2xx_api.h"

#include <array>

// The rates our drivers take: those a Linux serial port sets by name.
inline constexpr std::array<FT_DWORD, 16> kStandardBaudRates = {
    300,   600,    1200,   2400,   4800,   9600,    19200,   38400,
    57600, 115200, 230400, 460800, 921600, 1000000, 2000000, 3000000,
};
