#pragma once

// The instrument's 24-byte reply to the measure command: its layout and what
// it says, apart from how any program shows it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t MEASURE_REPLY_LEN = 24;
using MeasurementReply = std::array<std::uint8_t, MEASURE_REPLY_LEN>;
// One whole reply, its length in its type.
using ReplyBytes = std::span<const std::uint8_t, MEASURE_REPLY_LEN>;

inline constexpr std::uint8_t STATUS_READING = 0x88;
inline constexpr std::uint8_t STATUS_NO_SENSOR = 0x85;
inline constexpr std::uint8_t STATUS_OVERFLOW = 0x84;

// Status byte, R, nine bytes of ohms ending in a space, CR, T, nine bytes of
// degrees Celsius ending in a space, CR, one byte not examined.
inline constexpr std::size_t kStatusOffset = 0;
inline constexpr std::size_t kResistanceOffset = 2;
inline constexpr std::size_t kTemperatureOffset = 13;
inline constexpr std::size_t kValueFieldLength = 9;

enum class ReplyCheck {
    Passed,
    // Not one of the six marker bytes in place: the reply is out of step with
    // the line.
    NoMarker,
    // A reading whose value fields do not each hold one whole decimal number
    // padded with blanks: a noise byte would otherwise pass as a cut number.
    DamagedReading,
};

struct ParsedReply {
    ReplyCheck check = ReplyCheck::Passed;
    std::uint8_t status = 0;
    // The values of a reading that passed; 0 otherwise.
    double celsius = 0.0;
    double ohms = 0.0;

    bool IsReading() const { return check == ReplyCheck::Passed && status == STATUS_READING; }
};

ParsedReply ParseReply(ReplyBytes reply);

// The resistance field's nine bytes as received, trailing space and all.
std::string_view ResistanceText(ReplyBytes reply);
