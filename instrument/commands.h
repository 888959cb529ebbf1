#pragma once

// What is sent to the instrument, and how the line to it is set up.

#include <array>
#include <cstdint>
#include <string_view>

// "12 ", a command digit and CR: 2 asks for the name, 6 for a reading.
inline constexpr std::array<char, 5> CMD_IDENTIFY = {'1', '2', ' ', '2', '\r'};
inline constexpr std::array<char, 5> CMD_MEASURE = {'1', '2', ' ', '6', '\r'};

// The name the identify command answers with.
inline constexpr std::string_view kProductName = "TeskVarnol";

// 9600 baud, 8 data bits, no parity, 1 stop bit, XON/XOFF flow control.
inline constexpr std::uint32_t kLineBaudRate = 9600;
inline constexpr std::uint8_t kXonChar = 0x11;
inline constexpr std::uint8_t kXoffChar = 0x13;

// Sends a command over a device whose Write takes a buffer, a length and an
// out-count and answers the driver's status; answers that status.
template <class Device> std::uint32_t SendCommand(Device&& device, std::array<char, 5> command) {
    std::uint32_t written = 0;
    return device.Write(command.data(), command.size(), &written);
}

inline constexpr std::string_view AsText(const std::array<char, 5>& command) {
    return {command.data(), command.size()};
}
