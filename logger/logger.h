#pragma once

// The logger's work, one step at a time: while no instrument is open it tries
// to open one, backing off up to 2 s; while one is open it runs one tick of the
// poll cycle and writes the reading's row. A device fault closes the instrument
// and starts over; nothing a device does ends the logger.

#include "logger/d2xx_library.h"
#include "logger/daily_csv_file.h"
#include "logger/instrument_session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct LoggerSettings {
    std::string serialNumber;
    std::chrono::milliseconds interval{1000};
    // Every n-th reading becomes a row, the first one among them.
    std::int32_t every = 1;
};

// What the logger has seen, for the metrics.
struct LoggerStatus {
    // The one asked for from the start; without one, the opened instrument's.
    std::string serialNumber;
    // What the logger is doing, in a few words for systemctl status.
    std::string activity;
    // How often a reading is asked for.
    std::chrono::milliseconds interval{0};
    std::optional<InstrumentReading> lastReading;
    WallTime lastReadingTime;
    bool up = false;
    std::uint64_t readings = 0;
    std::uint64_t dataErrors = 0;
    std::uint64_t reconnects = 0;
    // Rows that did not reach the data file.
    std::uint64_t rowsNotWritten = 0;
};

// The instrument answers about 155 ms after a command is sent (120 ms of its
// own, 29 bytes at 9600 baud), and the poll cycle takes a reply one tick after
// its command: a shorter tick would get a reading every other tick only.
inline constexpr std::chrono::milliseconds kShortestInterval{200};

// How often the queue is looked at while a reply is awaited: a reading is dated
// at most this much after its reply came.
inline constexpr std::chrono::milliseconds kLookPeriod{20};

inline constexpr std::chrono::milliseconds kFirstRetryDelay{250};
// Readings this many in a row more than half an interval late are said.
inline constexpr int kLateReadingsToSay = 3;
inline constexpr std::chrono::milliseconds kLongestRetryDelay{2000};

class Logger {
public:
    using Clock = std::function<WallTime()>;

    Logger(LoggerSettings settings, D2xxLibrary& driver, DailyCsvFile& file, Clock clock);

    // Runs one step; returns how long to wait before the next.
    std::chrono::milliseconds Step();

    // The next row opens the data file anew by its name.
    void ReopenDataFile() { m_file.Reopen(); }

    LoggerStatus Status() const;

private:
    std::chrono::milliseconds Connect();
    std::chrono::milliseconds Exchange();
    void CountDataErrors(const InstrumentSession::Tick& tick);
    std::chrono::milliseconds LoseInstrument(const std::string& why);
    void Take(const InstrumentReading& reading);
    void CheckPace(WallTime now);
    std::string ReadingActivity(const std::string& serial) const;
    void Write(WallTime time, const InstrumentReading& reading);

    LoggerSettings m_settings;
    D2xxLibrary& m_driver;
    DailyCsvFile& m_file;
    Clock m_clock;
    std::unique_ptr<InstrumentSession> m_session;
    std::chrono::milliseconds m_retryDelay = kFirstRetryDelay;
    // Until the next tick of the poll cycle; looks at the queue fill the time.
    std::chrono::milliseconds m_untilTick{0};
    // Replies dropped since the last reading, said once when the first is.
    std::uint64_t m_droppedSinceReading = 0;
    bool m_connectedBefore = false;
    bool m_absenceReported = false;
    std::optional<WallTime> m_lostAt;
    // Why the rows cannot be written now; empty while they can.
    std::string m_writeFailure;
    std::uint64_t m_rowsNotWrittenInARow = 0;
    std::int32_t m_rowCountdown = 0;
    // The pace of the readings of this session against the interval asked.
    std::optional<WallTime> m_lastReadingAt;
    int m_lateInARow = 0;
    bool m_slownessReported = false;

    mutable std::mutex m_statusMutex;
    LoggerStatus m_status;
};
