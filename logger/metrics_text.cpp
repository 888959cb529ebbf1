#include "logger/metrics_text.h"

#include <charconv>
#include <chrono>
#include <optional>

namespace {

// A label value with backslash, double quote and line feed escaped.
std::string LabelValue(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Fixed3(double value) {
    char text[64];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 3);
    return {text, result.ptr};
}

// One metric: its help and its type before its first sample, then a sample for
// each instrument that has a value for it; nothing without one.
class Metric {
public:
    Metric(std::string& text, std::string_view name, std::string_view type, std::string_view help)
        : m_text(text), m_name(name), m_type(type), m_help(help) {}

    void Sample(const std::string& labels, const std::string& value) {
        if (!m_described) {
            m_text.append("# HELP ").append(m_name).append(" ").append(m_help).append("\n");
            m_text.append("# TYPE ").append(m_name).append(" ").append(m_type).append("\n");
            m_described = true;
        }
        m_text.append(m_name).append(labels).append(" ").append(value).append("\n");
    }

private:
    std::string& m_text;
    std::string_view m_name;
    std::string_view m_type;
    std::string_view m_help;
    bool m_described = false;
};

std::string Labels(const LoggerStatus& status, std::string_view description) {
    return "{serial=\"" + LabelValue(status.serialNumber) + "\",description=\"" +
           LabelValue(description) + "\"}";
}

} // namespace

std::string MetricsText(const std::vector<LoggerStatus>& statuses, std::string_view description) {
    std::vector<std::string> labels;
    for (const LoggerStatus& status : statuses) {
        labels.push_back(Labels(status, description));
    }
    std::string text;
    // Each sample of an instrument for which `value` has one.
    const auto add = [&](std::string_view name, std::string_view type, std::string_view help,
                         const auto& value) {
        Metric metric(text, name, type, help);
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            if (const std::optional<std::string> sample = value(statuses[i])) {
                metric.Sample(labels[i], *sample);
            }
        }
    };
    // The values are left out until there is a reading: a 0 would read as one.
    add("teskvarnol_temperature_celsius", "gauge",
        "Temperature of the last reading in degrees Celsius.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return s.lastReading ? std::optional(Fixed3(s.lastReading->celsius)) : std::nullopt;
        });
    add("teskvarnol_resistance_ohms", "gauge",
        "Resistance of the probe at the last reading in ohms.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return s.lastReading ? std::optional(Fixed3(s.lastReading->ohms)) : std::nullopt;
        });
    add("teskvarnol_last_reading_timestamp_seconds", "gauge",
        "When the last reading was taken, in seconds since 1970 (UTC).",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            if (!s.lastReading) {
                return std::nullopt;
            }
            const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                s.lastReadingTime.time_since_epoch());
            return Fixed3(static_cast<double>(milliseconds.count()) / 1000.0);
        });
    add("teskvarnol_interval_seconds", "gauge", "How often a reading is asked for, in seconds.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return Fixed3(std::chrono::duration<double>(s.interval).count());
        });
    add("teskvarnol_up", "gauge", "1 while the instrument answers with readings, else 0.",
        [](const LoggerStatus& s) -> std::optional<std::string> { return s.up ? "1" : "0"; });
    add("teskvarnol_readings_total", "counter", "Readings taken since the logger started.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return std::to_string(s.readings);
        });
    add("teskvarnol_data_errors_total", "counter",
        "Replies dropped since the logger started: out of step with the line, "
        "damaged, cut short, or stale behind a newer one.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return std::to_string(s.dataErrors);
        });
    add("teskvarnol_reconnects_total", "counter",
        "Times the instrument was opened again after a fault.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return std::to_string(s.reconnects);
        });
    add("teskvarnol_rows_not_written_total", "counter",
        "Rows that could not be written to the data file since the logger started.",
        [](const LoggerStatus& s) -> std::optional<std::string> {
            return std::to_string(s.rowsNotWritten);
        });
    return text;
}
