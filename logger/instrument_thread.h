#pragma once

// One instrument's logger on a thread of its own, into a folder of its own: a
// slow call, a fault, a flood or a full disk of one instrument holds up no
// other, and each reading is dated when its reply came.

#include "logger/daily_csv_file.h"
#include "logger/logger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class InstrumentThread {
public:
    InstrumentThread(const LoggerSettings& settings, D2xxLibrary& driver, std::string folder,
                     Logger::Clock clock);
    // Ends the thread after the step it is in.
    ~InstrumentThread();
    InstrumentThread(const InstrumentThread&) = delete;
    InstrumentThread& operator=(const InstrumentThread&) = delete;

    LoggerStatus Status() const { return m_logger.Status(); }
    void SetListed(bool listed) { m_logger.SetListed(listed); }
    void ReopenDataFile() { m_logger.ReopenDataFile(); }

    // How long the step now running has taken; zero between steps.
    std::chrono::steady_clock::duration InStepFor() const;

private:
    void Run();

    DailyCsvFile m_file;
    Logger m_logger;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // When the step now running began, in steady-clock ticks; 0 between steps.
    std::atomic<std::chrono::steady_clock::rep> m_stepBegan = 0;
    std::thread m_thread;
};
