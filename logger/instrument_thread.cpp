/*
 * Runs one logger's steps on its own thread until the destructor asks it to stop; the mutex guards
 * the stop flag, and an atomic start time lets other threads see how long a step has run.
 */
#include "logger/instrument_thread.h"

InstrumentThread::InstrumentThread(const LoggerSettings& settings, D2xxLibrary& driver,
                                   std::string folder, Logger::Clock clock)
    : m_file(std::move(folder)), m_logger(settings, driver, m_file, std::move(clock)),
      m_thread([this] { Run(); }) {}

InstrumentThread::~InstrumentThread() {
    {
        // Set under the mutex, so that Run cannot miss it between its check and its sleep.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

// Each wait is counted from the start of its step, so that the time a step
// takes does not add up over the ticks.
void InstrumentThread::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        const auto began = std::chrono::steady_clock::now();
        m_stepBegan = began.time_since_epoch().count();
        const std::chrono::milliseconds wait = m_logger.Step();
        m_stepBegan = 0;
        lock.lock();
        m_wake.wait_until(lock, began + wait, [this] { return m_stop; });
    }
}

std::chrono::steady_clock::duration InstrumentThread::InStepFor() const {
    // Loaded once: a second load could find the step ended and give 0.
    const auto began = m_stepBegan.load();
    if (began == 0) {
        return std::chrono::steady_clock::duration::zero();
    }
    return std::chrono::steady_clock::now() -
           std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(began));
}
