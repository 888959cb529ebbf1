#pragma once

#include <cstdint>
#include <optional>

// Seconds east of UTC that the local time zone's clock read at an instant, in
// seconds since 1970-01-01 UTC, by the rules the zone had then; none for an
// instant the system cannot tell of.
std::optional<std::int32_t> LocalZoneOffset(std::int64_t utcSeconds);
