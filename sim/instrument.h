#pragma once

#include "instrument/commands.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The thermometer itself: what it answers to a command line, independent of how
// the bytes travel. A Pt1000 probe in a room whose temperature drifts slowly.
class Instrument {
public:
    // A fixed temperature holds the room still, for readings known in advance.
    explicit Instrument(std::optional<double> fixedCelsius = std::nullopt)
        : m_fixedCelsius(fixedCelsius) {}

    struct Answer {
        std::string bytes;
        // How long the instrument thinks before the first byte leaves it.
        std::chrono::microseconds latency;
    };

    // The answer to one command line ending in CR; none for unknown commands.
    std::optional<Answer> Respond(std::string_view command, std::chrono::microseconds now) const;

    static double RoomTemperature(std::chrono::microseconds now);
    // Callendar-Van Dusen with the IEC 60751 coefficients, R0 = 1000 ohms.
    static double Pt1000Resistance(double celsius);
    // The 24-byte measurement reply for one reading.
    static std::string MeasurementReply(double celsius, double ohms);

private:
    std::optional<double> m_fixedCelsius;
};
