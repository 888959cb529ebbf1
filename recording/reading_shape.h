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
    // and when fewer than kReach bytes are left from p. Without kOhms the
    // resistance is checked but not read.
    template <bool kOhms = true>
    const char* Scan(const char* p, const char* end, ReadingLine& reading) const {
        if (m_length == 0 || end - p < static_cast<std::ptrdiff_t>(kReach) || !Matches(p)) {
            return nullptr;
        }
        // hh:mm:ss as digits, each pair then in the byte of its first digit.
        const std::uint64_t time = (EightBytes(p) & kTimeDigits) - (kZeros & kTimeDigits);
        const std::uint64_t pairs = (time * 10 + (time >> 8)) & kTimePairs;
        // A pair too large sets the top bit of its byte.
        if (((pairs + kTimePairsBeyond) & kTopBits) != 0) {
            return nullptr;
        }
        reading.secondOfDay = static_cast<std::int32_t>((pairs & 0xFF) * 3600 +
                                                        (pairs >> 24 & 0xFF) * 60 + (pairs >> 48));
        reading.milliCelsius =
            Value(p + m_celsiusWindow, m_celsiusDigits, p[kTimeOfDayLength] == '-');
        if constexpr (kOhms) {
            reading.milliOhms = Value(p + m_ohmsWindow, m_ohmsDigits, p[m_ohmsSign] == '-');
        }
        return p + m_length;
    }

private:
    static constexpr std::uint64_t kZeros = 0x3030303030303030;
    static constexpr std::uint64_t kTimeDigits = 0xFFFF00FFFF00FFFF;
    // The bytes of hours, minutes and seconds once paired, what takes each past
    // its largest (23, 59, 59) to 128 and more, and the top bit of each.
    static constexpr std::uint64_t kTimePairs = 0x00FF0000FF0000FF;
    static constexpr std::uint64_t kTimePairsBeyond = 0x0044000044000068;
    static constexpr std::uint64_t kTopBits = 0x0080000080000080;

    // As the bytes stand in memory, the first the least significant.
    static std::uint64_t EightBytes(const char* p) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big) {
            bytes = __builtin_bswap64(bytes);
        }
        return bytes;
    }

    // The value in thousandths in the eight bytes at window: up to four integer
    // digits, the point, three decimals; digits marks the bytes that are digits.
    static std::int32_t Value(const char* window, std::uint64_t digits, bool negative) {
        // Digit values; the point and the bytes before the value are 0.
        std::uint64_t values = (EightBytes(window) & digits) - (kZeros & digits);
        // Each pair of digits in the byte of its first: the integer part's two
        // pairs, the point with the first decimal, the last two decimals.
        values = values * 10 + (values >> 8);
        // The integer part in the low half, the decimals in the high half.
        values = (values & 0x000000FF000000FF) * 100 + (values >> 16 & 0x000000FF000000FF);
        const auto value =
            static_cast<std::int32_t>(values * (1 + (std::uint64_t{1000} << 32)) >> 32);
        return negative ? -value : value;
    }

    // Whether the kReach bytes at p are those of a line of this shape: each
    // byte less the shape's falls within the shape's limit (a digit less '0'
    // within 9, any other byte less itself within 0, bytes past the line any).
    bool Matches(const char* p) const {
#if defined(__SSE2__)
        const auto beyond = [&](std::size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const auto* base = reinterpret_cast<const __m128i*>(m_bases + at);
            const auto* limit = reinterpret_cast<const __m128i*>(m_limits + at);
            return _mm_subs_epu8(_mm_sub_epi8(bytes, _mm_load_si128(base)), _mm_load_si128(limit));
        };
        const __m128i excess = _mm_or_si128(beyond(0), beyond(16));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(excess, _mm_setzero_si128())) == 0xFFFF;
#else
        for (std::size_t i = 0; i < kReach; ++i) {
            if (static_cast<std::uint8_t>(p[i] - m_bases[i]) > m_limits[i]) {
                return false;
            }
        }
        return true;
#endif
    }

    // Of each of the kReach bytes, as Matches takes them.
    alignas(16) char m_bases[kReach] = {};
    alignas(16) std::uint8_t m_limits[kReach] = {};
    std::uint8_t m_length = 0;
    // Each value's eight bytes from four before its point, and which are digits.
    std::uint8_t m_celsiusWindow = 0;
    std::uint8_t m_ohmsWindow = 0;
    std::uint8_t m_ohmsSign = 0;
    std::uint64_t m_celsiusDigits = 0;
    std::uint64_t m_ohmsDigits = 0;
};
