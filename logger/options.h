#pragma once

// The command line: teskvarnol-logger [--data-dir DIR] [--interval [SERIAL=]SECONDS]...
// [--every [SERIAL=]N]... [--serial SERIAL]... [--metrics ADDRESS:PORT].

#include "logger/logger.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One option the command line takes: what the parser knows of it and what
// --help says of it, in one place so that neither can leave an option out.
struct LoggerOption {
    enum class Id { DataDir, Interval, Every, Serial, Metrics, Help, Version };
    Id id;
    // Without its dashes.
    const char* name;
    // 0 for none.
    char shortName;
    // What the help calls its value; empty for an option without one.
    std::string_view value;
    // Given once for each instrument, or once for all.
    bool repeatable;
    // Lines of the help, each ending in a newline.
    std::string_view help;
};

std::span<const LoggerOption> LoggerOptions();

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
    bool version = false;

    LoggerSettings SettingsFor(const std::string& serialNumber) const;
};

// The form of the command line, as the help's first lines and after a
// complaint about bad arguments.
std::string UsageText();
// What --help prints: the form, what the logger does, every option, the exit
// status.
std::string HelpText();

// Nothing, with `why` set, when the arguments do not make a command line.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& why);
