#pragma once

// What a bad line between the instrument and the host does to the bytes of one
// measure command's answer, as the simulated instrument behind a pseudo-terminal
// plays it for tests that compare a program's record with what was sent.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LineFault {
    None,
    // `length` bytes of noise, then the reply.
    NoiseBefore,
    // The reply's first half, `length` bytes of noise, its second half.
    NoiseInside,
    // The reply twice, one copy after the other.
    Doubled,
    // 24 bytes of noise where the reply belongs; the reply itself only once the
    // next command has come.
    LateAfterNoise,
    // `length` bytes of garbage as fast as the line takes them, then the reply;
    // commands that come meanwhile are answered in between.
    Flood,
    // Half the reply, then the instrument is gone.
    CloseMidReply,
    // `length` commands from this one on go unanswered.
    Silence,
    // A reply of 24 blanks.
    Spaces,
    // A reply in the reply's shape with a status byte of no known kind.
    UnknownStatus,
};

struct FaultPlan {
    LineFault fault = LineFault::None;
    std::size_t length = 0;
    // The measure command, counted from 1, whose answer the fault hits.
    std::uint64_t atCommand = 0;
};

// "noise-before:7", "doubled", "flood:1048576", ...; none for an unknown name.
std::optional<FaultPlan> ParseFault(std::string_view spec, std::uint64_t atCommand);

// Noise bytes, the same for the same length and seed. The two flow-control
// characters are left out: the line discipline takes them for itself.
std::string Noise(std::size_t length, std::uint64_t seed);
