/*
 * Turns a fault option such as "flood:1048576" into a plan, and makes the repeatable noise that
 * faults put on the line. Neither function keeps state between calls.
 */
#include "sim/line_faults.h"

#include "instrument/commands.h"

#include <array>
#include <charconv>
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
    // Without a colon the length stays 0. With one, the number must fill the rest: "flood:" and
    // "flood:12x" yield no plan, nor does a value too large for std::size_t.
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

// The + 1 below starts seed 0 at state 1, since a zero state would stay zero through the shifts.
std::string Noise(std::size_t length, std::uint64_t seed) {
    // xorshift64*: a megabyte of it in a moment, even in a build without
    // optimisation, so that a flood begins when its command comes.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    std::string noise;
    noise.reserve(length);
    while (noise.size() < length) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const auto next = static_cast<std::uint8_t>((state * 0x2545F4914F6CDD1DULL) >> 56);
        // Dropped bytes do not count towards the size, so the loop runs on until exactly `length`
        // bytes are kept.
        if (next != kXonChar && next != kXoffChar) {
            noise += static_cast<char>(next);
        }
    }
    return noise;
}
