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

// What a reply tells whoever shows it.
enum class ReplyMeaning {
    Reading,
    NoSensor,
    Overflow,
    // A reply of no known kind, in the reply's own shape (its six markers in
    // place, or all blanks): nothing to show.
    Nothing,
    // Bytes that are no reply: not one marker in place; a reading whose markers
    // or value fields are not all as the instrument sends them; or an unknown
    // status among markers out of place, a window across two replies or noise.
    DataError,
};

struct ParsedReply {
    ReplyMeaning meaning = ReplyMeaning::DataError;
    // The six markers in place and a status the instrument sends: a whole reply,
    // the line in step. Anything else, whatever it shows, may have left bytes
    // of itself queued, or taken those of the next reply.
    bool inStep = false;
    std::uint8_t status = 0;
    // The values of a reading; 0 otherwise.
    double celsius = 0.0;
    double ohms = 0.0;

    bool IsReading() const { return meaning == ReplyMeaning::Reading; }
};

ParsedReply ParseReply(ReplyBytes reply);

// The resistance field's nine bytes as received, trailing space and all.
std::string_view ResistanceText(ReplyBytes reply);
