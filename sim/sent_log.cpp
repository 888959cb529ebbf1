/*
 * Appends event lines to a file and flushes after each; with an empty path or a failed open the
 * handle stays null and events are dropped silently.
 */
#include "sim/sent_log.h"

#include <chrono>

SentLog::SentLog(const std::string& path) {
    if (!path.empty()) {
        m_file = std::fopen(path.c_str(), "a");
    }
}

SentLog::~SentLog() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void SentLog::Event(const std::string& line) {
    if (m_file != nullptr) {
        std::fputs((line + "\n").c_str(), m_file);
        std::fflush(m_file);
    }
}

std::int64_t SentLog::Now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
