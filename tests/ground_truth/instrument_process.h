#pragma once

// The simulated instrument as a program behind a pseudo-terminal, logging what
// it sends (sim/tty_instrument_main.cpp).

#include <QProcess>
#include <QStringList>
#include <string>

class InstrumentProcess {
public:
    ~InstrumentProcess() { Stop(); }

    // Starts it and waits for its terminal; empty when it did not start.
    std::string Start(const QStringList& arguments) {
        m_process.start(TTY_INSTRUMENT_PATH, arguments);
        if (!m_process.waitForReadyRead(10000)) {
            return {};
        }
        return m_process.readLine().trimmed().toStdString();
    }
    bool Running() { return m_process.state() != QProcess::NotRunning; }
    void Stop() {
        if (Running()) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};
