#include "measure/measurement_reply.h"

#include <algorithm>

namespace {

struct Marker {
    std::size_t offset;
    BYTE expected;
};

constexpr std::array<Marker, 6> kMarkers = {{
    {1, 'R'},
    {10, ' '},
    {11, '\r'},
    {12, 'T'},
    {21, ' '},
    {22, '\r'},
}};

using FieldBytes = std::span<const BYTE, kValueFieldLength>;

FieldBytes FieldAt(ReplyBytes reply, std::size_t offset) {
    return reply.subspan(offset).first<kValueFieldLength>();
}

bool IsDigit(BYTE byte) {
    return byte >= '0' && byte <= '9';
}

// Blanks, an optional sign, digits with at most one point among them, blanks. A
// number the C library would read only in part (a noise byte in its middle cuts
// it short) fails here, so no such reading is ever shown or recorded.
bool HoldsOneNumber(FieldBytes field) {
    auto at = std::ranges::find_if(field, [](BYTE byte) { return byte != ' '; });
    if (at != field.end() && (*at == '+' || *at == '-')) {
        ++at;
    }
    bool anyDigit = false;
    bool point = false;
    for (; at != field.end() && *at != ' '; ++at) {
        if (IsDigit(*at)) {
            anyDigit = true;
        } else if (*at == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return anyDigit && std::all_of(at, field.end(), [](BYTE byte) { return byte == ' '; });
}

// At least one of the six marker bytes holds what it should.
bool HasMarker(ReplyBytes reply) {
    return std::ranges::any_of(kMarkers, [reply](const Marker& marker) {
        return reply[marker.offset] == marker.expected;
    });
}

} // namespace

bool IsDataError(ReplyBytes reply) {
    if (!HasMarker(reply)) {
        return true;
    }
    return reply[kStatusOffset] == STATUS_READING &&
           !(HoldsOneNumber(FieldAt(reply, kResistanceOffset)) &&
             HoldsOneNumber(FieldAt(reply, kTemperatureOffset)));
}

CString ValueField(ReplyBytes reply, std::size_t offset) {
    const FieldBytes field = FieldAt(reply, offset);
    return CString(field.begin(), field.end());
}
