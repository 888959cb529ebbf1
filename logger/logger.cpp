#include "logger/logger.h"

#include "instrument/usb_description.h"
#include "logger/journal.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Seconds(std::chrono::milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

std::string Count(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

Logger::Logger(LoggerSettings settings, D2xxLibrary& driver, DailyCsvFile& file, Clock clock)
    : m_settings(std::move(settings)), m_driver(driver), m_file(file), m_clock(std::move(clock)) {
    m_status.serialNumber = m_settings.serialNumber;
    m_status.interval = m_settings.interval;
    m_status.activity =
        "waiting for instrument " + (m_settings.serialNumber.empty()
                                         ? "\"" + std::string(kUsbDescription) + "\""
                                         : m_settings.serialNumber);
}

std::chrono::milliseconds Logger::Step() {
    return m_session == nullptr ? Connect() : Exchange();
}

std::chrono::milliseconds Logger::Connect() {
    std::string why;
    m_session = InstrumentSession::Open(m_driver, m_settings.serialNumber, why);
    if (m_session == nullptr) {
        if (!m_absenceReported) {
            Report(Priority::Warning, "waiting for the instrument: " + why);
            m_absenceReported = true;
        }
        const auto delay = m_retryDelay;
        m_retryDelay = std::min(m_retryDelay * 2, kLongestRetryDelay);
        return delay;
    }
    m_retryDelay = kFirstRetryDelay;
    m_absenceReported = false;
    const std::string serial = m_session->SerialNumber();
    if (m_lostAt) {
        const auto away =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - *m_lostAt);
        Report(Priority::Notice, "instrument " + serial + " back after " + Seconds(away));
        m_lostAt.reset();
    } else {
        Report(Priority::Notice,
               "reading instrument " + serial + " every " + Seconds(m_settings.interval));
    }
    const std::lock_guard lock(m_statusMutex);
    if (m_connectedBefore) {
        ++m_status.reconnects;
    }
    m_connectedBefore = true;
    if (!serial.empty()) {
        m_status.serialNumber = serial;
    }
    m_status.activity = ReadingActivity(serial);
    // The first tick only sends a command.
    m_untilTick = std::chrono::milliseconds(0);
    return Exchange();
}

// A tick of the poll cycle when one is due, else a look for the awaited reply;
// waits for the next look while a reply is awaited, else for the next tick.
std::chrono::milliseconds Logger::Exchange() {
    const bool tickDue = m_untilTick.count() <= 0;
    const InstrumentSession::Tick tick = tickDue ? m_session->Poll() : m_session->Look();
    if (tickDue) {
        m_untilTick = m_settings.interval;
    }
    CountDataErrors(tick);
    if (tick.reading) {
        Take(*tick.reading);
    }
    if (tick.fault) {
        return LoseInstrument(*tick.fault);
    }
    const auto wait = m_session->AwaitingReply() ? std::min(kLookPeriod, m_untilTick) : m_untilTick;
    m_untilTick -= wait;
    return wait;
}

// Every dropped reply is counted; the first of a run is said, and so is the
// run's end with the next reading.
void Logger::CountDataErrors(const InstrumentSession::Tick& tick) {
    if (tick.dataErrors > 0) {
        if (m_droppedSinceReading == 0) {
            Report(Priority::Warning, "dropped " + tick.dataErrorKind + "; asking again");
        }
        m_droppedSinceReading += tick.dataErrors;
        const std::lock_guard lock(m_statusMutex);
        m_status.dataErrors += tick.dataErrors;
    }
    if (tick.reading && m_droppedSinceReading > 0) {
        Report(Priority::Notice, "readings again, " +
                                     Count(m_droppedSinceReading, "reply", "replies") +
                                     " dropped since the last one");
        m_droppedSinceReading = 0;
    }
}

std::chrono::milliseconds Logger::LoseInstrument(const std::string& why) {
    m_session.reset();
    m_lostAt = m_clock();
    m_lastReadingAt.reset();
    m_lateInARow = 0;
    m_droppedSinceReading = 0;
    // Said once; the attempts that follow stay quiet until one succeeds.
    const std::string lost = "lost the instrument: " + why + "; trying again";
    Report(Priority::Warning, lost);
    m_absenceReported = true;
    const std::lock_guard lock(m_statusMutex);
    m_status.up = false;
    m_status.activity = lost;
    return std::chrono::milliseconds(0);
}

std::string Logger::ReadingActivity(const std::string& serial) const {
    return "reading instrument " + serial + " every " + Seconds(m_settings.interval);
}

// A reading more than half an interval late is late; a few in a row are said
// once, and so is the pace coming back.
void Logger::CheckPace(WallTime now) {
    const auto previous = m_lastReadingAt;
    m_lastReadingAt = now;
    if (!previous) {
        return;
    }
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - *previous);
    if (gap * 2 <= m_settings.interval * 3) {
        m_lateInARow = 0;
        if (m_slownessReported) {
            Report(Priority::Notice,
                   "readings arrive every " + Seconds(m_settings.interval) + " again");
            m_slownessReported = false;
        }
        return;
    }
    if (++m_lateInARow == kLateReadingsToSay && !m_slownessReported) {
        Report(Priority::Warning, "readings arrive every " + Seconds(gap) + ", slower than the " +
                                      Seconds(m_settings.interval) + " asked");
        m_slownessReported = true;
    }
}

void Logger::Take(const InstrumentReading& reading) {
    const WallTime now = m_clock();
    CheckPace(now);
    {
        const std::lock_guard lock(m_statusMutex);
        m_status.lastReading = reading;
        m_status.lastReadingTime = now;
        m_status.up = true;
        ++m_status.readings;
    }
    if (m_rowCountdown <= 0) {
        m_rowCountdown = m_settings.every;
        Write(now, reading);
    }
    --m_rowCountdown;
}

// A failure is said when it begins and when its reason changes; every reading
// tries again, and the first row that lands says how many were lost.
void Logger::Write(WallTime time, const InstrumentReading& reading) {
    std::string why;
    if (m_file.Append(time, reading.celsius, reading.ohms, why)) {
        if (!m_writeFailure.empty()) {
            Report(Priority::Notice, "writing rows to " + m_file.PathFor(time) + " again; " +
                                         std::to_string(m_rowsNotWrittenInARow) +
                                         " rows could not be written");
            m_writeFailure.clear();
            m_rowsNotWrittenInARow = 0;
            const std::lock_guard lock(m_statusMutex);
            m_status.activity = ReadingActivity(m_status.serialNumber);
        }
        return;
    }
    if (why != m_writeFailure) {
        Report(Priority::Error,
               "cannot write a row to " + why + "; trying again with every reading");
        m_writeFailure = why;
    }
    ++m_rowsNotWrittenInARow;
    const std::lock_guard lock(m_statusMutex);
    ++m_status.rowsNotWritten;
    m_status.activity = "cannot write rows to " + why;
}

LoggerStatus Logger::Status() const {
    const std::lock_guard lock(m_statusMutex);
    return m_status;
}
