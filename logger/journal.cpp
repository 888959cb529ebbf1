#include "logger/journal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void Report(Priority priority, std::string_view message) {
    static const bool toJournal = std::getenv("JOURNAL_STREAM") != nullptr;
    std::string line = toJournal ? "<" + std::to_string(static_cast<int>(priority)) + ">"
                                 : std::string("teskvarnol-logger: ");
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
