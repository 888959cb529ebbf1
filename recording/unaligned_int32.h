#pragma once

#include <cstdint>
#include <cstring>

// A 32-bit integer that may lie on any byte, for records packed tighter than an
// int's alignment: a reference to one is always aligned, where a reference to a
// packed int member would not be. Reads and writes compile to plain unaligned
// loads and stores.
class UnalignedInt32 {
public:
    UnalignedInt32() = default;
    UnalignedInt32(std::int32_t value) { std::memcpy(m_bytes, &value, sizeof value); }
    operator std::int32_t() const {
        std::int32_t value;
        std::memcpy(&value, m_bytes, sizeof value);
        return value;
    }

private:
    unsigned char m_bytes[sizeof(std::int32_t)];
};
