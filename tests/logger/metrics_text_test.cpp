#include "logger/metrics_text.h"

#include <gtest/gtest.h>
#include <regex>

// The metrics of several instruments in one exposition: each metric described
// once, a sample for each instrument, and none for an instrument that is not
// there.

namespace {

LoggerStatus Instrument(const std::string& serial, bool reading) {
    LoggerStatus status;
    status.serialNumber = serial;
    status.interval = std::chrono::milliseconds(1000);
    status.up = reading;
    if (reading) {
        status.lastReading = InstrumentReading{23.5, 1091.234};
        status.readings = 3;
    }
    return status;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(MetricsOfSeveralInstruments, DescribeEachMetricOnceWithASampleForEachInstrument) {
    const std::string text =
        MetricsText({Instrument("TV000001", true), Instrument("TV000002", false)}, "d");
    for (const char* metric : {"teskvarnol_up", "teskvarnol_readings_total",
                               "teskvarnol_interval_seconds", "teskvarnol_temperature_celsius"}) {
        EXPECT_EQ(Count(text, std::string("# TYPE ") + metric + " "), 1U) << metric;
    }
    EXPECT_NE(text.find("teskvarnol_up{serial=\"TV000001\",description=\"d\"} 1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("teskvarnol_up{serial=\"TV000002\",description=\"d\"} 0\n"),
              std::string::npos)
        << text;
    // The one without a reading has no values, which would read as 0 degrees.
    EXPECT_EQ(Count(text, "teskvarnol_temperature_celsius{"), 1U) << text;
    EXPECT_EQ(text.find("teskvarnol_temperature_celsius{serial=\"TV000002\""), std::string::npos);
}

TEST(MetricsOfSeveralInstruments, HaveNoSampleAndNoEmptySerialBeforeAnyInstrument) {
    const std::string text = MetricsText({}, "d");
    EXPECT_EQ(text.find("serial="), std::string::npos) << text;
    EXPECT_FALSE(std::regex_search(text, std::regex("^teskvarnol_", std::regex::multiline)))
        << text;
}

} // namespace
