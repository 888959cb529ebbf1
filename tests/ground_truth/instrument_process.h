#pragma once

// The simulated instrument as a program behind a pseudo-terminal, logging what
// it sends (sim/tty_instrument_main.cpp).

#include "ground_truth/child_process.h"

#include <memory>
#include <string>
#include <vector>

class InstrumentProcess {
public:
    // Starts it and answers its terminal; empty when it did not start.
    std::string Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TTY_INSTRUMENT_PATH);
        m_process = std::make_unique<ChildProcess>(arguments);
        return m_process->ReadLine();
    }
    bool Running() const { return m_process != nullptr && m_process->Running(); }

private:
    std::unique_ptr<ChildProcess> m_process;
};
