#pragma once

// The measurement exchange as far as its bytes go: the measure command and the
// layout of the instrument's 24-byte reply.

#include "framework/win_types.h"

#include <array>
#include <cstddef>
#include <span>

constexpr std::array<char, 5> CMD_MEASURE = {'1', '2', ' ', '6', '\r'};

constexpr std::size_t MEASURE_REPLY_LEN = 24;
using MeasurementReply = std::array<BYTE, MEASURE_REPLY_LEN>;
// One whole reply, its length in its type.
using ReplyBytes = std::span<const BYTE, MEASURE_REPLY_LEN>;

constexpr BYTE STATUS_READING = 0x88;
constexpr BYTE STATUS_NO_SENSOR = 0x85;
constexpr BYTE STATUS_OVERFLOW = 0x84;

// Status byte, R, nine bytes of ohms ending in a space, CR, T, nine bytes of
// degrees Celsius ending in a space, CR, one byte not examined.
constexpr std::size_t kStatusOffset = 0;
constexpr std::size_t kResistanceOffset = 2;
constexpr std::size_t kTemperatureOffset = 13;
constexpr std::size_t kValueFieldLength = 9;

// A reply out of step with the line (no marker right), or a reading whose value
// fields do not each hold one whole decimal number padded with blanks.
bool IsDataError(ReplyBytes reply);

// A value field's text, its nine bytes.
CString ValueField(ReplyBytes reply, std::size_t offset);
