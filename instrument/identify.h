#pragma once

// The identify exchange, as every program asks the instrument for its name: the
// command and a read of 16 bytes; when nothing came, or bytes came with an I/O
// error, the command once more and a read of 15 that accepts a shorter name.

#include "instrument/commands.h"

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kIdentifyTimeoutMs = 1000;
// The read and write timeouts once the instrument is identified.
inline constexpr std::uint32_t kRunTimeoutMs = 500;

// Filled with spaces before each exchange; the answer lands at its start.
using IdentifyAnswer = std::array<char, 20>;

enum class IdentifyVerdict {
    Named,
    // The first read brought bytes that are not the name.
    NotNamed,
    // The second read, after a first that brought nothing, did not bring it either.
    NoResponse,
};

struct IdentifyOutcome {
    IdentifyVerdict verdict = IdentifyVerdict::NoResponse;
    IdentifyAnswer answer{};
};

// Whether the answer holds the instrument's name: the first read's in full from
// its first or second byte, the second read's in part.
bool NamesInstrument(const IdentifyAnswer& answer, bool secondRead);

// Runs the exchange over a device whose Write and Read take a buffer, a length
// and an out-count and answer a driver status; kIoError is the status of a read
// that ended with an I/O error.
template <std::uint32_t kIoError, class Device> IdentifyOutcome ExchangeIdentify(Device&& device) {
    constexpr std::uint32_t kFirstReadLength = 16;
    constexpr std::uint32_t kSecondReadLength = 15;
    IdentifyOutcome outcome;
    outcome.answer.fill(' ');
    SendCommand(device, CMD_IDENTIFY);
    std::uint32_t received = 0;
    const std::uint32_t status = device.Read(outcome.answer.data(), kFirstReadLength, &received);
    if (received != 0 && status != kIoError) {
        outcome.verdict = NamesInstrument(outcome.answer, false) ? IdentifyVerdict::Named
                                                                 : IdentifyVerdict::NotNamed;
        return outcome;
    }
    outcome.answer.fill(' ');
    SendCommand(device, CMD_IDENTIFY);
    device.Read(outcome.answer.data(), kSecondReadLength, &received);
    outcome.verdict = NamesInstrument(outcome.answer, true) ? IdentifyVerdict::Named
                                                            : IdentifyVerdict::NoResponse;
    return outcome;
}
