#include "logger/metrics_text.h"

#include <charconv>
#include <chrono>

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

class Exposition {
public:
    explicit Exposition(std::string labels) : m_labels(std::move(labels)) {}

    void Add(std::string_view name, std::string_view type, std::string_view help,
             const std::string& value) {
        m_text.append("# HELP ").append(name).append(" ").append(help).append("\n");
        m_text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
        m_text.append(name).append(m_labels).append(" ").append(value).append("\n");
    }

    std::string Text() && { return std::move(m_text); }

private:
    std::string m_labels;
    std::string m_text;
};

} // namespace

std::string MetricsText(const LoggerStatus& status, std::string_view description) {
    Exposition metrics("{serial=\"" + LabelValue(status.serialNumber) + "\",description=\"" +
                       LabelValue(description) + "\"}");
    // The values are left out until there is a reading: a 0 would read as one.
    if (status.lastReading) {
        metrics.Add("teskvarnol_temperature_celsius", "gauge",
                    "Temperature of the last reading in degrees Celsius.",
                    Fixed3(status.lastReading->celsius));
        metrics.Add("teskvarnol_resistance_ohms", "gauge",
                    "Resistance of the probe at the last reading in ohms.",
                    Fixed3(status.lastReading->ohms));
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
            status.lastReadingTime.time_since_epoch());
        metrics.Add("teskvarnol_last_reading_timestamp_seconds", "gauge",
                    "When the last reading was taken, in seconds since 1970 (UTC).",
                    Fixed3(static_cast<double>(milliseconds.count()) / 1000.0));
    }
    metrics.Add("teskvarnol_interval_seconds", "gauge",
                "How often a reading is asked for, in seconds.",
                Fixed3(std::chrono::duration<double>(status.interval).count()));
    metrics.Add("teskvarnol_up", "gauge", "1 while the instrument answers with readings, else 0.",
                status.up ? "1" : "0");
    metrics.Add("teskvarnol_readings_total", "counter", "Readings taken since the logger started.",
                std::to_string(status.readings));
    metrics.Add("teskvarnol_data_errors_total", "counter",
                "Replies dropped since the logger started: out of step with the line, "
                "damaged, cut short, or stale behind a newer one.",
                std::to_string(status.dataErrors));
    metrics.Add("teskvarnol_reconnects_total", "counter",
                "Times the instrument was opened again after a fault.",
                std::to_string(status.reconnects));
    metrics.Add("teskvarnol_rows_not_written_total", "counter",
                "Rows that could not be written to the data file since the logger started.",
                std::to_string(status.rowsNotWritten));
    return std::move(metrics).Text();
}
