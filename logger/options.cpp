#include "logger/options.h"

#include "logger/data_folder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <getopt.h>
#include <string_view>
#include <vector>

namespace {

// A day at the most.
constexpr double kLongestInterval = 86400.0;

std::string ShortestIntervalText() {
    char text[32];
    std::snprintf(text, sizeof text, "%g s",
                  std::chrono::duration<double>(kShortestInterval).count());
    return text;
}

template <class Number> bool ParseWhole(std::string_view text, Number& number) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// A value for one instrument names it as its folder is named.
bool CanNameAFolderOrAll(const std::string& serialNumber, std::string_view value) {
    return serialNumber.empty() ? value.find('=') == std::string_view::npos
                                : CanNameAFolder(serialNumber);
}

bool ParseInterval(std::string_view text, std::chrono::milliseconds& interval) {
    double seconds = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
        !(seconds > 0 && seconds <= kLongestInterval)) {
        return false;
    }
    interval = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    return true;
}

// ADDRESS:PORT, the address an IPv4 address or a name, or [IPv6]:PORT.
bool ParseEndpoint(std::string_view text, std::string& address, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || !ParseWhole(text.substr(colon + 1), port) || port < 1 || port > 65535) {
        return false;
    }
    address = host;
    return true;
}

// "SERIAL=VALUE" for one instrument, "VALUE" for all: the serial number, or
// empty, and the value.
std::pair<std::string, std::string_view> ForWhom(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {{}, text};
    }
    return {std::string(text.substr(0, equals)), text.substr(equals + 1)};
}

} // namespace

LoggerSettings Options::SettingsFor(const std::string& serialNumber) const {
    LoggerSettings settings = defaults;
    settings.serialNumber = serialNumber;
    if (const auto own = intervals.find(serialNumber); own != intervals.end()) {
        settings.interval = own->second;
    }
    if (const auto own = everies.find(serialNumber); own != everies.end()) {
        settings.every = own->second;
    }
    return settings;
}

std::span<const LoggerOption> LoggerOptions() {
    using Id = LoggerOption::Id;
    static constexpr LoggerOption kOptions[] = {
        {Id::DataDir, "data-dir", 0, "DIR", false,
         "the folder of the instruments' folders, each\n"
         "named by its serial number (the current folder);\n"
         "made when missing, logged by one logger at a time\n"},
        {Id::Interval, "interval", 0, "[SERIAL=]SECONDS", true,
         "seconds between two readings, 0.2 to 86400 (1);\n"
         "with SERIAL=, for that instrument alone\n"},
        {Id::Every, "every", 0, "[SERIAL=]N", true,
         "write the first reading and every N-th after it\n"
         "(1); with SERIAL=, for that instrument alone\n"},
        {Id::Serial, "serial", 0, "SERIAL", true,
         "log the instrument with this USB serial number and\n"
         "none not named so (every one plugged in)\n"},
        {Id::Metrics, "metrics", 0, "ADDRESS:PORT", false,
         "serve GET /metrics to Prometheus over HTTP at the\n"
         "address, an IPv6 one in brackets (none)\n"},
        {Id::Help, "help", 'h', "", false, "show this help and exit\n"},
        {Id::Version, "version", 0, "", false, "show the version and exit\n"},
    };
    return kOptions;
}

std::string UsageText() {
    constexpr std::size_t kWidth = 80;
    const std::string start = "Usage: " + std::string(kProgramName);
    std::string usage = start;
    std::size_t lineStart = 0;
    for (const LoggerOption& option : LoggerOptions()) {
        if (option.value.empty()) {
            continue;
        }
        std::string form = "[--" + std::string(option.name) + " " + std::string(option.value) +
                           "]" + (option.repeatable ? "..." : "");
        if (usage.size() - lineStart + 1 + form.size() > kWidth) {
            usage += "\n";
            lineStart = usage.size();
            usage += std::string(start.size(), ' ');
        }
        usage += " " + form;
    }
    return usage + "\n";
}

std::string HelpText() {
    // Where an option's description starts, GNU style.
    constexpr std::size_t kColumn = 30;
    std::string help = UsageText();
    help += "Logs every TeskVarnol USB thermometer plugged into the machine, each into a\n"
            "folder of its own named by its serial number, one CSV file a day, and serves\n"
            "their metrics to Prometheus. An option's value for one instrument goes after\n"
            "the one for all (--interval 1 --interval TV000002=10).\n"
            "\n";
    for (const LoggerOption& option : LoggerOptions()) {
        std::string line = option.shortName != 0 ? std::string("  -") + option.shortName + ", "
                                                 : std::string(6, ' ');
        line += "--" + std::string(option.name);
        if (!option.value.empty()) {
            line += " " + std::string(option.value);
        }
        line += line.size() + 2 > kColumn ? "\n" + std::string(kColumn, ' ')
                                          : std::string(kColumn - line.size(), ' ');
        std::string_view text = option.help;
        for (bool first = true; !text.empty(); first = false) {
            const std::size_t end = text.find('\n') + 1;
            line += (first ? "" : std::string(kColumn, ' ')) + std::string(text.substr(0, end));
            text.remove_prefix(end);
        }
        help += line;
    }
    help += "\n"
            "SIGTERM or SIGINT ends it after the row being written; SIGHUP opens the data\n"
            "files anew by their names.\n"
            "\n"
            "Exit status: 0 after SIGTERM or SIGINT, 1 when it cannot start.\n"
            "\n"
            "See " +
            std::string(kProgramName) + "(1).\n";
    return help;
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& why) {
    const std::span<const LoggerOption> table = LoggerOptions();
    // Long options answer with their place in the table, past every character.
    constexpr int kFirstIndex = 256;
    std::vector<option> longOptions;
    std::string shortOptions = "+:";
    for (const LoggerOption& entry : table) {
        const int place = kFirstIndex + static_cast<int>(longOptions.size());
        longOptions.push_back(
            {entry.name, entry.value.empty() ? no_argument : required_argument, nullptr, place});
        if (entry.shortName != 0) {
            shortOptions += entry.shortName;
            shortOptions += entry.value.empty() ? "" : ":";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // getopt_long takes writable strings; '+' keeps it from reordering them.
    std::vector<std::string> copies(argv, argv + argc);
    std::vector<char*> arguments;
    for (std::string& copy : copies) {
        arguments.push_back(copy.data());
    }
    arguments.push_back(nullptr);
    // Its own messages stay unsaid: ours name the option as typed.
    opterr = 0;
    // 0 starts the scan afresh, whatever an earlier call left.
    optind = 0;
    Options options;
    int code = 0;
    while ((code = getopt_long(argc, arguments.data(), shortOptions.c_str(), longOptions.data(),
                               nullptr)) != -1) {
        if (code == ':') {
            why = "unknown option or missing value: " + std::string(arguments[optind - 1]);
            return std::nullopt;
        }
        if (code == '?') {
            why = "unknown option: " + std::string(arguments[optind - 1]);
            return std::nullopt;
        }
        const auto entry =
            code >= kFirstIndex
                ? table.begin() + (code - kFirstIndex)
                : std::find_if(table.begin(), table.end(),
                               [code](const LoggerOption& o) { return o.shortName == code; });
        using Id = LoggerOption::Id;
        if (entry->id == Id::Help) {
            options.help = true;
            continue;
        }
        if (entry->id == Id::Version) {
            options.version = true;
            continue;
        }
        const std::string name = "--" + std::string(entry->name);
        const std::string_view value = optarg;
        bool valid = true;
        if (entry->id == Id::DataDir) {
            options.dataDir = value;
            valid = !value.empty();
        } else if (entry->id == Id::Interval) {
            const auto [serialNumber, seconds] = ForWhom(value);
            std::chrono::milliseconds interval{0};
            valid = ParseInterval(seconds, interval) && CanNameAFolderOrAll(serialNumber, value);
            if (valid && interval < kShortestInterval) {
                why = name + " " + std::string(value) +
                      " is shorter than the instrument can keep: the shortest is " +
                      ShortestIntervalText();
                return std::nullopt;
            }
            (serialNumber.empty() ? options.defaults.interval : options.intervals[serialNumber]) =
                interval;
        } else if (entry->id == Id::Every) {
            const auto [serialNumber, count] = ForWhom(value);
            std::int32_t every = 0;
            valid =
                ParseWhole(count, every) && every >= 1 && CanNameAFolderOrAll(serialNumber, value);
            (serialNumber.empty() ? options.defaults.every : options.everies[serialNumber]) = every;
        } else if (entry->id == Id::Serial) {
            options.serialNumbers.emplace_back(value);
            valid = CanNameAFolder(std::string(value));
        } else if (entry->id == Id::Metrics) {
            valid = ParseEndpoint(value, options.metricsAddress, options.metricsPort);
        }
        if (!valid) {
            why = "not a valid value for " + name + ": \"" + std::string(value) + "\"";
            return std::nullopt;
        }
    }
    if (optind < argc) {
        why = "unknown option: " + std::string(argv[optind]);
        return std::nullopt;
    }
    return options;
}
