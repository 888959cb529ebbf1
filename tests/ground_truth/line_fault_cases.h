#pragma once

// The bad lines every program that records the instrument is held to the truth
// on: noise bursts of every length before and inside a reply, replies doubled,
// late, buried in a flood or cut off, silence, and the odd replies whose display
// is their own. Each fault hits the answer to one command, after a few good ones.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct LineFaultCase {
    std::string name;
    // The simulated instrument's --fault, empty for a clean line.
    std::string fault;
    // Recording cannot come back by itself: the program must say the
    // instrument is gone (a halt, an unplug), which accounts for what is lost.
    bool outage = false;
};

inline constexpr std::uint64_t kFaultAtCommand = 5;
// Readings sent after the fault, to see recording come back and stay.
inline constexpr std::size_t kReadingsAfterFault = 20;

inline std::vector<LineFaultCase> LineFaultCases() {
    std::vector<LineFaultCase> cases = {{"Clean", ""}};
    constexpr int kLongestBurst = 48;
    for (int length = 1; length <= kLongestBurst; ++length) {
        cases.push_back(
            {"NoiseBefore" + std::to_string(length), "noise-before:" + std::to_string(length)});
    }
    for (int length = 1; length <= kLongestBurst; ++length) {
        cases.push_back(
            {"NoiseInside" + std::to_string(length), "noise-inside:" + std::to_string(length)});
    }
    cases.push_back({"Doubled", "doubled"});
    cases.push_back({"LateAfterNoise", "late-after-noise"});
    cases.push_back({"MegabyteFlood", "flood:1048576"});
    cases.push_back({"Spaces", "spaces"});
    cases.push_back({"UnknownStatus", "unknown-status"});
    cases.push_back({"CloseMidReply", "close-mid-reply", true});
    cases.push_back({"Silence", "silence:15", true});
    return cases;
}

inline void PrintTo(const LineFaultCase& lineCase, std::ostream* out) {
    *out << lineCase.name;
}
