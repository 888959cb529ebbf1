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

bool HasMarker(const BYTE* reply) {
    return std::ranges::any_of(kMarkers, [reply](const Marker& marker) {
        return reply[marker.offset] == marker.expected;
    });
}

CString ValueField(const BYTE* reply, std::size_t offset) {
    const BYTE* field = reply + offset;
    const BYTE* end = std::find(field, field + kValueFieldLength, BYTE{0});
    return CString(field, end);
}
