#include "sim/line_faults.h"

#include "instrument/commands.h"

#include <array>
#include <charconv>
#include <random>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, LineFault>, 9> kNames = {{
    {"noise-before", LineFault::NoiseBefore},
    {"noise-inside", LineFault::NoiseInside},
    {"doubled", LineFault::Doubled},
    {"late-after-noise", LineFault::LateAfterNoise},
    {"flood", LineFault::Flood},
    {"close-mid-reply", LineFault::CloseMidReply},
    {"silence", LineFault::Silence},
    {"spaces", LineFault::Spaces},
    {"unknown-status", LineFault::UnknownStatus},
}};

} // namespace

std::optional<FaultPlan> ParseFault(std::string_view spec, std::uint64_t atCommand) {
    const std::size_t colon = spec.find(':');
    const std::string_view name = spec.substr(0, colon);
    FaultPlan plan;
    plan.atCommand = atCommand;
    if (colon != std::string_view::npos) {
        const std::string_view length = spec.substr(colon + 1);
        const auto [end, error] =
            std::from_chars(length.data(), length.data() + length.size(), plan.length);
        if (error != std::errc{} || end != length.data() + length.size()) {
            return std::nullopt;
        }
    }
    for (const auto& [known, fault] : kNames) {
        if (name == known) {
            plan.fault = fault;
            return plan;
        }
    }
    return std::nullopt;
}

std::string Noise(std::size_t length, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise;
    noise.reserve(length);
    while (noise.size() < length) {
        const auto next = static_cast<std::uint8_t>(byte(random));
        if (next != kXonChar && next != kXoffChar) {
            noise += static_cast<char>(next);
        }
    }
    return noise;
}
