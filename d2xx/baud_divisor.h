#pragma once

#include <array>
#include <cstdint>
#include <optional>

// FTDI's chips since the FT232B make their rate by dividing a 3 MHz clock by a
// number with eighths: the whole part in bits 0 to 13, the eighths coded in bits
// 14 to 16 (FT_SetDivisor passes the lower 16 bits). 0 and 1 stand for the two
// rates no division reaches, 3 and 2 MBd. None for a division by less than 2.
constexpr std::optional<std::uint32_t> BaudRateOfDivisor(std::uint32_t divisor) {
    constexpr std::uint32_t kClock = 3'000'000;
    constexpr std::array<std::uint32_t, 8> kEighths = {0, 4, 2, 1, 3, 5, 6, 7};
    if (divisor == 0) {
        return kClock;
    }
    if (divisor == 1) {
        return 2'000'000;
    }
    const std::uint32_t whole = divisor & 0x3FFF;
    if (whole < 2) {
        return std::nullopt;
    }
    const std::uint32_t eighths = whole * 8 + kEighths[(divisor >> 14) & 7];
    return (kClock * 8 + eighths / 2) / eighths;
}

static_assert(BaudRateOfDivisor(0x4138) == 9600, "312.5 divides 3 MHz to 9600 Bd");
static_assert(BaudRateOfDivisor(0x0271) == 4800, "625 divides 3 MHz to 4800 Bd");
