#pragma once

#include "instrument/data_file_lines.h"
#include "recording/line_format.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The shape of a reading line (where its digits are, its other bytes as they
// stand), so that the next line, nearly always of the same shape, is read by
// comparing it whole instead of a byte at a time: the common case of reading a
// file, inline for its speed.
class ReadingShape {
public:
    static constexpr std::size_t kReach = 32;

    // Takes the shape of a line from line to next that ScanReadingLine read; a
    // line too long or with values too wide for the comparison leaves none.
    void Take(const char* line, const char* next);

    // As ScanReadingLine, for a line of the shape taken; null for any other,
    // and when fewer than kReach bytes are left from p.
    const char* Scan(const char* p, const char* end, ReadingLine& reading) const {
        if (m_length == 0 || end - p < static_cast<std::ptrdiff_t>(kReach)) {
            return nullptr;
        }
        std::uint32_t digits = 0;
        std::uint32_t same = 0;
        Classify(p, digits, same);
        if ((((digits & m_digits) | (same & ~m_digits)) & m_all) != m_all) {
            return nullptr;
        }
        // hh:mm:ss as digits, each pair then in the byte of its first digit.
        const std::uint64_t time = (EightBytes(p) & kTimeDigits) - (kZeros & kTimeDigits);
        const std::uint64_t pairs = time * 10 + (time >> 8);
        const auto hours = static_cast<std::int32_t>(pairs & 0xFF);
        const auto minutes = static_cast<std::int32_t>(pairs >> 24 & 0xFF);
        const auto seconds = static_cast<std::int32_t>(pairs >> 48 & 0xFF);
        if (hours > 23 || minutes > 59 || seconds > 59) {
            return nullptr;
        }
        reading.secondOfDay = (hours * 60 + minutes) * 60 + seconds;
        reading.milliCelsius =
            Value(p + m_celsiusWindow, m_celsiusDigits, p[kTimeOfDayLength] == '-');
        reading.milliOhms = Value(p + m_ohmsWindow, m_ohmsDigits, p[m_ohmsSign] == '-');
        return p + m_length;
    }

private:
    static constexpr std::uint64_t kZeros = 0x3030303030303030;
    static constexpr std::uint64_t kTimeDigits = 0xFFFF00FFFF00FFFF;

    // As the bytes stand in memory, the first the least significant.
    static std::uint64_t EightBytes(const char* p) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big) {
            bytes = __builtin_bswap64(bytes);
        }
        return bytes;
    }

    // Eight digit values, the first the most significant, as one number.
    static std::uint32_t EightDigits(std::uint64_t digits) {
        digits = digits * 10 + (digits >> 8);
        constexpr std::uint64_t kPairs = 0x000000FF000000FF;
        return static_cast<std::uint32_t>(((digits & kPairs) * (100 + (1000000ULL << 32)) +
                                           ((digits >> 16 & kPairs) * (1 + (10000ULL << 32)))) >>
                                          32);
    }

    // The value in thousandths in the eight bytes at window: up to four integer
    // digits, the point, three decimals; digits marks the bytes that are digits.
    static std::int32_t Value(const char* window, std::uint64_t digits, bool negative) {
        const std::uint64_t values = (EightBytes(window) & digits) - (kZeros & digits);
        // The integer digits moved up over the point: eight digits in a row.
        const std::uint64_t joined = (values & 0xFFFFFFFF) << 8 | (values & 0xFFFFFF0000000000);
        const auto value = static_cast<std::int32_t>(EightDigits(joined));
        return negative ? -value : value;
    }

    // A bit for each of the kReach bytes at p that is a digit, and for each
    // that equals the shape's.
    void Classify(const char* p, std::uint32_t& digits, std::uint32_t& same) const {
#if defined(__SSE2__)
        const __m128i below = _mm_set1_epi8('0' - 1);
        const __m128i above = _mm_set1_epi8('9' + 1);
        const auto digitBits = [&](__m128i bytes) {
            return static_cast<std::uint32_t>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmplt_epi8(bytes, above))));
        };
        const auto sameBits = [&](__m128i bytes, const char* expected) {
            return static_cast<std::uint32_t>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(expected)))));
        };
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        digits = digitBits(low) | digitBits(high) << 16;
        same = sameBits(low, m_bytes) | sameBits(high, m_bytes + 16) << 16;
#else
        digits = 0;
        same = 0;
        for (std::size_t i = 0; i < kReach; ++i) {
            digits |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i] - '0') < 10) << i;
            same |= static_cast<std::uint32_t>(p[i] == m_bytes[i]) << i;
        }
#endif
    }

    alignas(16) char m_bytes[kReach] = {};
    // A bit for each of the line's bytes: those that are digits, and all of them.
    std::uint32_t m_digits = 0;
    std::uint32_t m_all = 0;
    std::uint8_t m_length = 0;
    // Each value's eight bytes from four before its point, and which are digits.
    std::uint8_t m_celsiusWindow = 0;
    std::uint8_t m_ohmsWindow = 0;
    std::uint8_t m_ohmsSign = 0;
    std::uint64_t m_celsiusDigits = 0;
    std::uint64_t m_ohmsDigits = 0;
};
