#include "logger/options.h"

#include "logger/data_folder.h"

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

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& why) {
    enum : int { kDataDir = 256, kInterval, kEvery, kSerial, kMetrics };
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"data-dir", required_argument, nullptr, kDataDir},
        {"interval", required_argument, nullptr, kInterval},
        {"every", required_argument, nullptr, kEvery},
        {"serial", required_argument, nullptr, kSerial},
        {"metrics", required_argument, nullptr, kMetrics},
        {nullptr, 0, nullptr, 0},
    };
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
    int index = 0;
    int code = 0;
    while ((code = getopt_long(argc, arguments.data(), "+:h", kLongOptions, &index)) != -1) {
        if (code == 'h') {
            options.help = true;
            continue;
        }
        if (code == ':') {
            why = "unknown option or missing value: " + std::string(arguments[optind - 1]);
            return std::nullopt;
        }
        if (code == '?') {
            why = "unknown option: " + std::string(arguments[optind - 1]);
            return std::nullopt;
        }
        const std::string name = std::string("--") + kLongOptions[index].name;
        const std::string_view value = optarg;
        bool valid = true;
        if (code == kDataDir) {
            options.dataDir = value;
            valid = !value.empty();
        } else if (code == kInterval) {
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
        } else if (code == kEvery) {
            const auto [serialNumber, count] = ForWhom(value);
            std::int32_t every = 0;
            valid =
                ParseWhole(count, every) && every >= 1 && CanNameAFolderOrAll(serialNumber, value);
            (serialNumber.empty() ? options.defaults.every : options.everies[serialNumber]) = every;
        } else if (code == kSerial) {
            options.serialNumbers.emplace_back(value);
            valid = CanNameAFolder(std::string(value));
        } else if (code == kMetrics) {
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
