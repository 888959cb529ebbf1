#pragma once

// The simulated instrument on the far side of a pseudo-terminal: answers the
// commands written to the terminal at the line's pace, through the faults a bad
// line has when a test asks for one, and logs every answer it sent.

#include "sim/instrument.h"
#include "sim/line_faults.h"
#include "sim/sent_log.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TerminalInstrument {
public:
    struct Settings {
        std::optional<double> celsius;
        // Reading n answers 20 + n / 100 degrees, each reading told apart by its
        // values; commands counted from `firstCommand`.
        bool counting = false;
        std::uint64_t firstCommand = 1;
        // How long the instrument thinks before a reply; the model's time when unset.
        std::optional<std::chrono::microseconds> think;
        FaultPlan fault;
    };

    TerminalInstrument(int terminal, Settings settings, SentLog& log);

    // Answers until the terminal fails, or the instrument goes away by its fault.
    void Run();

private:
    using Clock = std::chrono::steady_clock;

    struct Piece {
        // A reply's first part is logged with the part that ends it.
        enum class Kind { Reading, ReplyStart, Odd, Noise, GoneAway };
        Kind kind = Kind::Odd;
        std::string bytes = {};
        // At the line's pace, or as fast as the terminal takes them.
        bool paced = true;
        std::uint64_t command = 0;
        // A reading's values as its reply holds them.
        std::string celsius = {};
        std::string ohms = {};
        // The first and the last piece the fault puts on the line.
        bool beginsFault = false;
        bool endsFault = false;
    };
    using Answer = std::vector<Piece>;

    bool ServeInput(int timeoutMs);
    void TakeCommand(const std::string& command);
    void AnswerMeasure(std::uint64_t command, std::chrono::microseconds latency);
    Piece ReplyPiece(std::uint64_t command) const;
    bool WriteDueAnswers();
    bool Write(const Piece& piece, std::optional<std::int64_t>& replyStart);
    void LogWritten(const Piece& piece, std::int64_t firstByte);
    bool WriteAll(const char* bytes, std::size_t count);
    int MillisecondsToNextAnswer() const;

    int m_terminal;
    Settings m_settings;
    SentLog& m_log;
    Instrument m_model;
    Clock::time_point m_start = Clock::now();
    std::string m_command;
    std::uint64_t m_measureCommands = 0;
    std::multimap<Clock::time_point, Answer> m_due;
    std::optional<Answer> m_held;
    bool m_goneAway = false;
    // Garbage is being written faster than any serial line carries it.
    bool m_flooding = false;
};
