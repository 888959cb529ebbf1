#include "logger/journal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void Report(Priority priority, std::string_view message) {
    static const bool toJournal = std::getenv("JOURNAL_STREAM") != nullptr;
    std::string line;
    if (toJournal) {
        line += '<';
        line += std::to_string(static_cast<int>(priority));
        line += '>';
    } else {
        line += kProgramName;
        line += ": ";
    }
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string Seconds(std::chrono::milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}
