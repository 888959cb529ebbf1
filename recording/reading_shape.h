#pragma once

#include "instrument/data_file_lines.h"
#include "recording/line_format.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
// The plain loops stand in where SSE2 is absent; defining READING_SHAPE_PLAIN
// builds them where it is not, so that they are tested on every machine.
#if defined(__SSE2__) && !defined(READING_SHAPE_PLAIN)
#define READING_SHAPE_SSE2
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

    // The time of day of the line read before, as its bytes stand and in
    // seconds: a line of the same ten seconds, nearly every line of a
    // recording, differs from it in its last digit only, and is read from it.
    struct LastTime {
        std::uint64_t bytes = 0;
        std::int32_t secondOfDay = 0;
    };

    // As ScanReadingLine, for a line of the shape taken; null for any other,
    // and when fewer than kReach bytes are left from p.
    const char* Scan(const char* p, const char* end, ReadingLine& reading) const {
        LastTime none;
        return Scan(p, end, reading, none);
    }
    // The same for lines one after another: last is the one before, and
    // becomes this one.
    const char* Scan(const char* p, const char* end, ReadingLine& reading, LastTime& last) const {
        if (m_length == 0 || end - p < static_cast<std::ptrdiff_t>(kReach) || !Matches(p)) {
            return nullptr;
        }
        const std::uint64_t bytes = EightBytes(p);
        if (((bytes ^ last.bytes) & ~kLastDigit) == 0) {
            reading.secondOfDay = last.secondOfDay + static_cast<std::int32_t>(bytes >> 56) -
                                  static_cast<std::int32_t>(last.bytes >> 56);
        } else {
            // hh:mm:ss as digits, each pair then in the byte of its first digit.
            const std::uint64_t time = (bytes & kTimeDigits) - (kZeros & kTimeDigits);
            const std::uint64_t pairs = (time * 10 + (time >> 8)) & kTimePairs;
            // A pair too large sets the top bit of its byte.
            if (((pairs + kTimePairsBeyond) & kTopBits) != 0) {
                return nullptr;
            }
            reading.secondOfDay = static_cast<std::int32_t>(
                (pairs & 0xFF) * 3600 + (pairs >> 24 & 0xFF) * 60 + (pairs >> 48));
        }
        last = {bytes, reading.secondOfDay};
        ReadValues(p, reading);
        if (p[kTimeOfDayLength] == '-') {
            reading.milliCelsius = -reading.milliCelsius;
        }
        if (p[m_ohmsSign] == '-') {
            reading.milliOhms = -reading.milliOhms;
        }
        return p + m_length;
    }

private:
    static constexpr std::uint64_t kZeros = 0x3030303030303030;
    static constexpr std::uint64_t kTimeDigits = 0xFFFF00FFFF00FFFF;
    // The last digit of the seconds.
    static constexpr std::uint64_t kLastDigit = 0xFF00000000000000;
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

    // Both values in thousandths, without their signs, from the eight bytes at
    // each's window: up to four integer digits, the point, three decimals.
    void ReadValues(const char* p, ReadingLine& reading) const {
#if defined(READING_SHAPE_SSE2)
        // Both windows side by side, as digit values; the points and the bytes
        // before a value are 0.
        const __m128i windows = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + m_celsiusWindow)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + m_ohmsWindow)));
        const __m128i digits =
            _mm_and_si128(_mm_sub_epi8(windows, _mm_set1_epi8('0')),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(m_valueDigits)));
        // Each pair of digits in 16 bits: of each value the integer part's two
        // pairs, the point with the first decimal, the last two decimals.
        const __m128i pairs = _mm_add_epi16(
            _mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
            _mm_srli_epi16(digits, 8));
        // Of each value the integer part and the decimals, in 32 bits each.
        const __m128i parts = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
        const __m128i values =
            _mm_madd_epi16(_mm_packs_epi32(parts, parts), _mm_set1_epi32(1000 | 1 << 16));
        reading.milliCelsius = _mm_cvtsi128_si32(values);
        reading.milliOhms = _mm_cvtsi128_si32(_mm_srli_si128(values, 4));
#else
        reading.milliCelsius = Value(p + m_celsiusWindow, m_valueDigits);
        reading.milliOhms = Value(p + m_ohmsWindow, m_valueDigits + 8);
#endif
    }

#if !defined(READING_SHAPE_SSE2)
    // The value in the eight bytes at window; digits marks those that are digits.
    static std::int32_t Value(const char* window, const std::uint8_t* digits) {
        std::int32_t whole = 0;
        std::int32_t decimals = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            std::int32_t& part = i < 4 ? whole : decimals;
            part = part * 10 + (digits[i] != 0 ? window[i] - '0' : 0);
        }
        return whole * 1000 + decimals;
    }
#endif

    // Whether the kReach bytes at p are those of a line of this shape: each
    // byte less the shape's falls within the shape's limit (a digit less '0'
    // within 9, any other byte less itself within 0, bytes past the line any).
    bool Matches(const char* p) const {
#if defined(READING_SHAPE_SSE2)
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
    // Each value's eight bytes from four before its point.
    std::uint8_t m_celsiusWindow = 0;
    std::uint8_t m_ohmsWindow = 0;
    std::uint8_t m_ohmsSign = 0;
    // Of both windows side by side, 0xFF for each byte that is a digit.
    alignas(16) std::uint8_t m_valueDigits[16] = {};
};
