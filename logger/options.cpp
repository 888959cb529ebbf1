#include "logger/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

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
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= argc) {
            why = "unknown option or missing value: " + std::string(name);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        bool valid = true;
        if (name == "--data-dir") {
            options.dataDir = value;
            valid = !value.empty();
        } else if (name == "--interval") {
            valid = ParseInterval(value, options.logger.interval);
            if (valid && options.logger.interval < kShortestInterval) {
                why = "--interval " + std::string(value) +
                      " is shorter than the instrument can keep: the shortest is " +
                      ShortestIntervalText();
                return std::nullopt;
            }
        } else if (name == "--every") {
            valid = ParseWhole(value, options.logger.every) && options.logger.every >= 1;
        } else if (name == "--serial") {
            options.logger.serialNumber = value;
            valid = !value.empty();
        } else if (name == "--metrics") {
            valid = ParseEndpoint(value, options.metricsAddress, options.metricsPort);
        } else {
            why = "unknown option: " + std::string(name);
            return std::nullopt;
        }
        if (!valid) {
            why = "not a valid value for " + std::string(name) + ": \"" + std::string(value) + "\"";
            return std::nullopt;
        }
    }
    return options;
}
