#include "sim/instrument.h"

#include "instrument/reply.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Exactly the 16 bytes the reader reads, so nothing is left over for the first
// measurement reply. The Device Status field shows it, so that a dialog fed by
// the simulated instrument cannot be taken for one with a real thermometer.
constexpr std::string_view kIdentity = SIMULATED_IDENTITY;
static_assert(kIdentity.size() == 16);

constexpr std::chrono::microseconds kIdentifyLatency{10'000};
constexpr std::chrono::microseconds kMeasureLatency{120'000};

constexpr double kRoomMean = 22.0;
constexpr double kRoomSwing = 1.5;
constexpr double kRoomPeriodSeconds = 900.0;

// printf's "%8.3f" in the C locale, whatever locale the process is in: the
// instrument writes a decimal point, never a comma.
std::string FixedPoint(double value) {
    constexpr std::size_t kWidth = 8;
    // Room for the largest double with three decimals.
    std::array<char, 320> digits{};
    const auto end =
        std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed, 3).ptr;
    std::string text(digits.begin(), end);
    if (text.size() < kWidth) {
        text.insert(0, kWidth - text.size(), ' ');
    }
    return text;
}

} // namespace

std::optional<Instrument::Answer> Instrument::Respond(std::string_view command,
                                                      std::chrono::microseconds now) const {
    if (command == AsText(CMD_IDENTIFY)) {
        return Answer{std::string(kIdentity), kIdentifyLatency};
    }
    if (command == AsText(CMD_MEASURE)) {
        const double celsius = m_fixedCelsius.value_or(RoomTemperature(now));
        return Answer{MeasurementReply(celsius, Pt1000Resistance(celsius)), kMeasureLatency};
    }
    return std::nullopt;
}

double Instrument::RoomTemperature(std::chrono::microseconds now) {
    const double seconds = std::chrono::duration<double>(now).count();
    return kRoomMean + kRoomSwing * std::sin(2 * std::numbers::pi * seconds / kRoomPeriodSeconds);
}

double Instrument::Pt1000Resistance(double celsius) {
    constexpr double r0 = 1000.0;
    constexpr double a = 3.9083e-3;
    constexpr double b = -5.775e-7;
    constexpr double c = -4.183e-12;
    const double t = celsius;
    const double belowZero = t < 0 ? c * (t - 100) * t * t * t : 0.0;
    return r0 * (1 + a * t + b * t * t + belowZero);
}

std::string Instrument::MeasurementReply(double celsius, double ohms) {
    // Status, R, nine bytes of ohms ending in a space, CR, T, nine bytes of degrees
    // ending in a space, CR, LF.
    std::string reply(1, static_cast<char>(STATUS_READING));
    reply += 'R' + FixedPoint(ohms) + " \rT" + FixedPoint(celsius) + " \r\n";
    reply.resize(24);
    return reply;
}
