#pragma once

// The command line: teskvarnol-logger [--data-dir DIR] [--interval [SERIAL=]SECONDS]...
// [--every [SERIAL=]N]... [--serial SERIAL]... [--metrics ADDRESS:PORT].

#include "logger/logger.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct Options {
    // Each instrument's files go to a folder of its own in it, named by its
    // serial number.
    std::string dataDir = ".";
    // The instruments to log, and none other; empty for every one plugged in.
    std::vector<std::string> serialNumbers;
    // Every instrument's interval and rows, unless it has its own.
    LoggerSettings defaults;
    std::map<std::string, std::chrono::milliseconds> intervals;
    std::map<std::string, std::int32_t> everies;
    // Empty: no metrics served.
    std::string metricsAddress;
    int metricsPort = 0;
    bool help = false;

    LoggerSettings SettingsFor(const std::string& serialNumber) const;
};

inline constexpr std::string_view kUsage =
    "usage: teskvarnol-logger [--data-dir DIR] [--interval [SERIAL=]SECONDS]...\n"
    "                         [--every [SERIAL=]N]... [--serial SERIAL]...\n"
    "                         [--metrics ADDRESS:PORT]\n";

// Nothing, with `why` set, when the arguments do not make a command line.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& why);
