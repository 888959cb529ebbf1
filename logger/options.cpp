#include "logger/options.h"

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

} // namespace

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
            valid = ParseInterval(value, options.logger.interval);
            if (valid && options.logger.interval < kShortestInterval) {
                why = name + " " + std::string(value) +
                      " is shorter than the instrument can keep: the shortest is " +
                      ShortestIntervalText();
                return std::nullopt;
            }
        } else if (code == kEvery) {
            valid = ParseWhole(value, options.logger.every) && options.logger.every >= 1;
        } else if (code == kSerial) {
            options.logger.serialNumber = value;
            valid = !value.empty();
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
