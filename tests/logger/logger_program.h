#pragma once

#include "logged_rows.h"
#include "logger/local_time_text.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// The logger as a program, started by a test in a folder of its own.

// Waits for the condition, ten seconds unless told; true once it holds.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::seconds patience = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A condition that came true during the last sleep still counts.
    return condition();
}

class LoggerProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    void TearDown() override {
        if (m_logger.state() != QProcess::NotRunning) {
            m_logger.kill();
            m_logger.waitForFinished();
        }
    }

    std::filesystem::path Folder() const { return m_folder.path().toStdString(); }
    // The simulated instrument's folder in the data folder.
    std::filesystem::path InstrumentFolder() const { return Folder() / "TV000001"; }
    std::filesystem::path Today() const {
        return InstrumentFolder() /
               ("teskvarnol-" + LocalDate(std::chrono::system_clock::now()) + ".csv");
    }

    void Start(QStringList arguments) {
        m_logger.start(LOGGER_PATH, arguments);
        ASSERT_TRUE(m_logger.waitForStarted());
    }
    // A reading every 0.2 s, to see many soon.
    void StartLogging(const QStringList& more = {}) {
        Start(QStringList{"--data-dir", m_folder.path(), "--interval", "0.2"} + more);
    }
    std::size_t RowCount(const std::filesystem::path& file) const {
        const auto lines = CsvLines(file);
        // The header is no row. With no lines at all, the subtraction would wrap round to a huge
        // number.
        return lines.empty() ? 0 : lines.size() - 1;
    }
    bool HasRows(const std::filesystem::path& file, std::size_t count) const {
        return RowCount(file) >= count;
    }
    // Only for a running logger: otherwise the process id is 0, and kill would signal the test's
    // own process group.
    void Signal(int number) { ::kill(static_cast<pid_t>(m_logger.processId()), number); }

    QTemporaryDir m_folder;
    QProcess m_logger;
};
