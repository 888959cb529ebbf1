#pragma once

// The command line: teskvarnol-logger [--data-dir DIR] [--interval SECONDS]
// [--every N] [--serial SN] [--metrics ADDRESS:PORT].

#include "logger/logger.h"

#include <optional>
#include <string>

struct Options {
    std::string dataDir = ".";
    LoggerSettings logger;
    // Empty: no metrics served.
    std::string metricsAddress;
    int metricsPort = 0;
    bool help = false;
};

inline constexpr std::string_view kUsage =
    "usage: teskvarnol-logger [--data-dir DIR] [--interval SECONDS] [--every N]\n"
    "                         [--serial SERIAL] [--metrics ADDRESS:PORT]\n";

// Nothing, with `why` set, when the arguments do not make a command line.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& why);
