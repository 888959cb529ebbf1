#pragma once

// The simulated instrument's log of what it sent (sim/sent_log.h), read back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A value as a record writes it, in thousandths: exact for three decimals.
using Milli = std::int64_t;
Milli ToMilli(const std::string& decimal);

struct SentReading {
    std::uint64_t command = 0;
    // Microseconds since 1970 on the wall clock.
    std::int64_t firstByte = 0;
    std::int64_t lastByte = 0;
    Milli celsius = 0;
    Milli ohms = 0;
    // Written amid garbage faster than any serial line carries, which holds it
    // in the terminal's buffers until the garbage before it has been read.
    bool buried = false;
};

struct SentLogContents {
    std::vector<SentReading> readings;
    // Commands received, by number, and when.
    std::vector<std::pair<std::uint64_t, std::int64_t>> commands;
    // When the fault asked for began, and when it was over.
    std::optional<std::int64_t> faultBegins;
    std::optional<std::int64_t> faultOver;
    bool closed = false;
};

SentLogContents ReadSentLog(const std::filesystem::path& path);
