#pragma once

#include "framework/win_types.h"
#include "instrument/reply.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

// A measurement reply with right markers around the two nine-byte value fields.
inline std::string Reply(BYTE status, std::string_view ohmsField, std::string_view celsiusField) {
    std::string reply;
    reply += static_cast<char>(status);
    reply += 'R';
    reply += std::string(ohmsField).substr(0, 9);
    reply.resize(11, ' ');
    reply += "\rT";
    reply += std::string(celsiusField).substr(0, 9);
    reply.resize(22, ' ');
    reply += "\r\n";
    return reply;
}

inline std::string ReadingReply(double celsius, double ohms) {
    char ohmsField[16];
    char celsiusField[16];
    std::snprintf(ohmsField, sizeof ohmsField, "%8.3f ", ohms);
    std::snprintf(celsiusField, sizeof celsiusField, "%8.3f ", celsius);
    return Reply(0x88, ohmsField, celsiusField);
}

// A reply's bytes as the poll cycle reads them: the first 24, zeros after a short one.
inline MeasurementReply AsReply(std::string_view bytes) {
    MeasurementReply reply{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), reply.size()), reply.begin());
    return reply;
}
