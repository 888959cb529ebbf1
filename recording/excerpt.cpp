/*
 * Copies a text until its next character would go over the limit in bytes, with '?' in place of
 * control characters. Each step measures one UTF-8 character; ASCII and bytes that are not
 * well-formed come back as length 0 and are taken singly.
 */
#include "recording/excerpt.h"

namespace {

bool Continues(std::string_view text, std::size_t at, unsigned char low = 0x80,
               unsigned char high = 0xBF) {
    if (at >= text.size()) {
        return false;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 character at text[at] of two bytes or
// more (none overlong, no surrogate, none beyond U+10FFFF), or 0.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return Continues(text, at + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would make an overlong form, after ED one above 9F a
        // surrogate.
        const bool second = lead == 0xE0   ? Continues(text, at + 1, 0xA0)
                            : lead == 0xED ? Continues(text, at + 1, 0x80, 0x9F)
                                           : Continues(text, at + 1);
        return second && Continues(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 a second byte below 90 would be overlong, after F4 one above 8F would lie
        // beyond U+10FFFF.
        const bool second = lead == 0xF0   ? Continues(text, at + 1, 0x90)
                            : lead == 0xF4 ? Continues(text, at + 1, 0x80, 0x8F)
                                           : Continues(text, at + 1);
        return second && Continues(text, at + 2) && Continues(text, at + 3) ? 4 : 0;
    }
    return 0;
}

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F);
}

} // namespace

std::string Excerpt(std::string_view text, std::size_t most) {
    std::string excerpt;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        // U+0080 to U+00BF are C2 and a byte equal to the code point, so IsControl can judge that
        // byte: C2 9B gives one '?', C2 A0 is kept.
        if (length == 0 || (length == 2 && text[at] == '\xC2' &&
                            IsControl(static_cast<unsigned char>(text[at + 1])))) {
            if (excerpt.size() == most) {
                break;
            }
            const auto byte = static_cast<unsigned char>(text[at]);
            excerpt += length == 0 && !IsControl(byte) ? text[at] : '?';
            at += length == 0 ? 1 : 2;
            continue;
        }
        // With most at 4, "abc" and a two-byte character end as "abc", since 3 + 2 is more than 4.
        if (excerpt.size() + length > most) {
            break;
        }
        excerpt.append(text.substr(at, length));
        at += length;
    }
    return excerpt;
}
