/*
 * Reads the log a line at a time, the first word of a line deciding how its other fields are
 * taken. Lines of an unknown kind and readings with fields missing are passed over, and a file
 * that does not open gives empty contents.
 */
#include "sent_log_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

Milli ToMilli(const std::string& decimal) {
    // Rounding takes up the binary error of the product, so "23.456" gives 23456; text with no
    // number in front gives 0.
    return std::llround(std::strtod(decimal.c_str(), nullptr) * 1000.0);
}

SentLogContents ReadSentLog(const std::filesystem::path& path) {
    SentLogContents sent;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "reading") {
            SentReading reading;
            std::string celsius;
            std::string ohms;
            fields >> reading.command >> reading.firstByte >> reading.lastByte >> celsius >> ohms;
            if (fields) {
                std::string buried;
                // The last word is optional: when it is absent the extraction fails and the
                // reading counts as not buried.
                reading.buried = (fields >> buried) && buried == "buried";
                reading.celsius = ToMilli(celsius);
                reading.ohms = ToMilli(ohms);
                sent.readings.push_back(reading);
            }
        } else if (kind == "command") {
            std::uint64_t number = 0;
            std::int64_t time = 0;
            fields >> number >> time;
            sent.commands.emplace_back(number, time);
        } else if (kind == "fault-begins") {
            std::int64_t time = 0;
            fields >> time;
            // A later line of the same kind replaces this time.
            sent.faultBegins = time;
        } else if (kind == "fault-over") {
            std::int64_t time = 0;
            fields >> time;
            sent.faultOver = time;
        } else if (kind == "closed") {
            sent.closed = true;
        }
    }
    return sent;
}
