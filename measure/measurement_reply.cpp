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

} // namespace

bool HasMarker(ReplyBytes reply) {
    return std::ranges::any_of(kMarkers, [reply](const Marker& marker) {
        return reply[marker.offset] == marker.expected;
    });
}

CString ValueField(ReplyBytes reply, std::size_t offset) {
    const auto field = reply.subspan(offset, kValueFieldLength);
    return CString(field.begin(), std::ranges::find(field, BYTE{0}));
}
