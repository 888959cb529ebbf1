/*
 * Plays the instrument on a terminal in one loop that waits for input or for the next due answer,
 * whichever comes first. Bytes gather until a CR completes a command, the model answers it, and
 * the fault plan shapes the answer into a list of pieces. Answers wait in m_due, ordered by due
 * time, and their pieces are logged after they are written. An unpaced piece calls back into
 * reading and writing between chunks, so both can be re-entered. A false return means the terminal
 * failed, and it ends the loop.
 */
#include "sim/terminal_instrument.h"

#include "instrument/reply.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::microseconds kByteTime{1042}; // ten bits at 9600 baud
constexpr std::size_t kFloodChunk = 4096;
constexpr std::uint8_t kUnknownStatus = 0x42;
constexpr std::size_t kReplyHalf = MEASURE_REPLY_LEN / 2;

// The field "  22.000 " gives "22.000"; a field of blanks alone gives an empty string.
std::string Trimmed(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    return first == std::string_view::npos ? ""
                                           : std::string(field.substr(first, last - first + 1));
}

} // namespace

// The model takes its temperature from m_settings, not from the moved-from parameter, so
// m_settings must stay declared before m_model. The log is held by reference and must outlive this
// object.
TerminalInstrument::TerminalInstrument(int terminal, Settings settings, SentLog& log)
    : m_terminal(terminal), m_settings(std::move(settings)), m_log(log),
      m_model(m_settings.celsius) {}

void TerminalInstrument::Run() {
    while (!m_goneAway) {
        if (!ServeInput(MillisecondsToNextAnswer()) || !WriteDueAnswers()) {
            return;
        }
    }
}

int TerminalInstrument::MillisecondsToNextAnswer() const {
    if (m_due.empty()) {
        // A negative timeout lets poll wait until input comes.
        return -1;
    }
    // Rounded up, so that 0.3 ms left waits 1 ms instead of spinning on zero timeouts. An overdue
    // answer gives 0, as a negative value would wait without end.
    const auto left = m_due.begin()->first - Clock::now();
    return static_cast<int>(
        std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

// Reads what has come within the timeout and takes every whole command in it;
// false once the terminal fails.
bool TerminalInstrument::ServeInput(int timeoutMs) {
    pollfd ready{m_terminal, POLLIN, 0};
    const int polled = poll(&ready, 1, timeoutMs);
    if (polled < 0) {
        // A signal is no failure: the caller goes on and polls again later.
        return errno == EINTR;
    }
    if (polled == 0) {
        return true;
    }
    char bytes[256];
    const ssize_t count = read(m_terminal, bytes, sizeof bytes);
    if (count <= 0) {
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        // The host's line discipline speaks XON/XOFF in between; no command byte.
        if (bytes[i] == static_cast<char>(kXonChar) || bytes[i] == static_cast<char>(kXoffChar)) {
            continue;
        }
        // The partial command outlives this call, so one split over two reads is still completed,
        // and one read may hold several commands.
        m_command += bytes[i];
        if (bytes[i] == '\r') {
            TakeCommand(m_command);
            m_command.clear();
        }
    }
    return true;
}

void TerminalInstrument::TakeCommand(const std::string& command) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_start);
    const std::optional<Instrument::Answer> answer = m_model.Respond(command, now);
    if (!answer) {
        return;
    }
    if (command != AsText(CMD_MEASURE)) {
        // This answer has no command number and leaves m_measureCommands alone, so it shifts
        // neither the numbering nor the command a fault hits.
        m_due.emplace(Clock::now() + answer->latency,
                      Answer{Piece{Piece::Kind::Odd, answer->bytes}});
        return;
    }
    const std::uint64_t number = m_settings.firstCommand + m_measureCommands++;
    m_log.Event("command " + std::to_string(number) + " " + std::to_string(SentLog::Now()));
    // A reply held back comes before the answer to the command that follows it.
    if (m_held) {
        // Due at once, and equal times keep their insertion order, so even with no think time it
        // precedes the new answer. It must be released before AnswerMeasure, which may hold back a
        // reply of its own for the next command.
        m_due.emplace(Clock::now(), std::move(*m_held));
        m_held.reset();
    }
    AnswerMeasure(number, m_settings.think.value_or(answer->latency));
}

TerminalInstrument::Piece TerminalInstrument::ReplyPiece(std::uint64_t command) const {
    double celsius = m_settings.celsius.value_or(Instrument::RoomTemperature(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_start)));
    // Counting overrides a fixed temperature too: command 7 reads 20.07 degrees.
    if (m_settings.counting) {
        celsius = 20.0 + static_cast<double>(command) / 100.0;
    }
    const std::string bytes =
        Instrument::MeasurementReply(celsius, Instrument::Pt1000Resistance(celsius));
    const std::string_view text(bytes);
    // The values are cut back out of the reply's own text, so the log shows them rounded just as
    // they were sent.
    return Piece{Piece::Kind::Reading,
                 bytes,
                 true,
                 command,
                 Trimmed(text.substr(kTemperatureOffset, kValueFieldLength)),
                 Trimmed(text.substr(kResistanceOffset, kValueFieldLength))};
}

void TerminalInstrument::AnswerMeasure(std::uint64_t command, std::chrono::microseconds latency) {
    const FaultPlan& plan = m_settings.fault;
    const std::uint64_t first = m_settings.firstCommand;
    // atCommand counts from 1 within this run, while command numbers start at firstCommand: with
    // 101 and 3 the fault hits command 103. A silence of length 2 then covers 103 and 104.
    const bool hit = plan.fault != LineFault::None && command == first + plan.atCommand - 1;
    const bool silenced = plan.fault == LineFault::Silence &&
                          command >= first + plan.atCommand - 1 &&
                          command < first + plan.atCommand - 1 + plan.length;
    if (silenced) {
        m_log.Event("unanswered " + std::to_string(command) + " " + std::to_string(SentLog::Now()));
        // Nothing goes out while it lasts: whatever follows comes after it.
        if (command == first + plan.atCommand - 1) {
            const std::string now = std::to_string(SentLog::Now());
            m_log.Event("fault-begins " + now);
            m_log.Event("fault-over " + now);
        }
        return;
    }
    const Piece reply = ReplyPiece(command);
    // Seeded from command and length, so a repeated run sends the same noise: command 3 with 7
    // bytes uses seed 3007.
    const auto noise = [&](std::size_t length, bool paced = true) {
        return Piece{Piece::Kind::Noise, Noise(length, command * 1000 + length), paced};
    };
    Answer answer;
    switch (hit ? plan.fault : LineFault::None) {
    case LineFault::None:
    // A silence gets here only with length 0, which silences nothing: the reply goes out as usual,
    // marked as the fault's begin and end.
    case LineFault::Silence:
        answer = {reply};
        break;
    case LineFault::NoiseBefore:
        answer = {noise(plan.length), reply};
        break;
    case LineFault::NoiseInside: {
        Piece firstHalf = reply;
        firstHalf.bytes.resize(kReplyHalf);
        Piece secondHalf = reply;
        // The second half keeps the Reading kind and the values, so the split reply is logged as
        // one reading once this half is out.
        secondHalf.bytes.erase(0, kReplyHalf);
        firstHalf.kind = Piece::Kind::ReplyStart;
        answer = {firstHalf, noise(plan.length), secondHalf};
        break;
    }
    case LineFault::Doubled:
        answer = {reply, reply};
        break;
    case LineFault::LateAfterNoise: {
        answer = {noise(MEASURE_REPLY_LEN)};
        Piece late = reply;
        // Marked here because the noise is this answer's only piece; the fault is over when the
        // held reply has gone out, after the next measure command.
        late.endsFault = true;
        m_held = Answer{late};
        break;
    }
    case LineFault::Flood:
        answer = {noise(plan.length, false), reply};
        break;
    case LineFault::CloseMidReply: {
        Piece half = reply;
        half.bytes.resize(kReplyHalf);
        answer = {half, Piece{Piece::Kind::GoneAway}};
        break;
    }
    case LineFault::Spaces:
        answer = {Piece{Piece::Kind::Odd, std::string(MEASURE_REPLY_LEN, ' '), true, command}};
        break;
    case LineFault::UnknownStatus: {
        Piece odd = reply;
        odd.kind = Piece::Kind::Odd;
        odd.bytes[kStatusOffset] = static_cast<char>(kUnknownStatus);
        answer = {odd};
        break;
    }
    }
    if (hit && !answer.empty()) {
        answer.front().beginsFault = true;
        // With a single piece, as for an unknown status, front and back are the same and it
        // carries both marks.
        answer.back().endsFault = plan.fault != LineFault::LateAfterNoise;
    }
    m_due.emplace(Clock::now() + latency, std::move(answer));
}

// Writes every answer whose time has come; false once the terminal fails.
bool TerminalInstrument::WriteDueAnswers() {
    // The clock is read anew each round, so answers that fall due while another is being written
    // go out in the same call.
    while (!m_due.empty() && m_due.begin()->first <= Clock::now()) {
        // Moved out and erased before writing: a flood calls this method again from inside Write,
        // and the nested call must not find the same answer still queued.
        const Answer answer = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        // Lives for one answer, carrying the start time of a reply's first half to the reading
        // logged with its second.
        std::optional<std::int64_t> replyStart;
        for (const Piece& piece : answer) {
            if (!Write(piece, replyStart)) {
                return false;
            }
            if (m_goneAway) {
                return true;
            }
        }
    }
    return true;
}

bool TerminalInstrument::Write(const Piece& piece, std::optional<std::int64_t>& replyStart) {
    const std::int64_t firstByte = SentLog::Now();
    if (piece.beginsFault) {
        m_log.Event("fault-begins " + std::to_string(firstByte));
    }
    if (piece.paced) {
        // Each byte at its time on the line, as a UART sends them: a late wake-up
        // sends the bytes due meanwhile at once rather than pushing back the rest.
        const auto start = Clock::now();
        for (std::size_t i = 0; i < piece.bytes.size(); ++i) {
            std::this_thread::sleep_until(start + static_cast<long>(i) * kByteTime);
            if (!WriteAll(&piece.bytes[i], 1)) {
                return false;
            }
        }
        // Waits out the last byte's own time as well: 24 bytes end 25,008 microseconds after the
        // start, and only then is the end time taken or the next piece begun.
        std::this_thread::sleep_until(start + static_cast<long>(piece.bytes.size()) * kByteTime);
    } else {
        // Commands that come meanwhile are answered in between, buried in it.
        m_flooding = true;
        for (std::size_t done = 0; done < piece.bytes.size(); done += kFloodChunk) {
            const std::size_t count = std::min(kFloodChunk, piece.bytes.size() - done);
            // A zero timeout only picks up input already there, so the flood does not pause for
            // commands. A megabyte goes out in 256 chunks, with this check after each.
            if (!WriteAll(piece.bytes.data() + done, count) || !ServeInput(0) ||
                !WriteDueAnswers()) {
                return false;
            }
        }
        m_flooding = false;
    }
    if (piece.kind == Piece::Kind::ReplyStart) {
        replyStart = firstByte;
    } else {
        LogWritten(piece, replyStart.value_or(firstByte));
    }
    // Comes after the piece's own log line, so a reader of the log meets the answer before the end
    // of its fault.
    if (piece.endsFault) {
        m_log.Event("fault-over " + std::to_string(SentLog::Now()));
    }
    return true;
}

// Must be called right after the last byte is written, since the end time is read here.
void TerminalInstrument::LogWritten(const Piece& piece, std::int64_t firstByte) {
    const std::string times = std::to_string(firstByte) + " " + std::to_string(SentLog::Now());
    switch (piece.kind) {
    case Piece::Kind::Reading:
        m_log.Event("reading " + std::to_string(piece.command) + " " + times + " " + piece.celsius +
                    " " + piece.ohms);
        break;
    case Piece::Kind::Odd:
        // Number 0 marks an answer to something other than a measure command; it gets no line.
        if (piece.command != 0) {
            m_log.Event("odd " + std::to_string(piece.command) + " " + times);
        }
        break;
    case Piece::Kind::Noise:
        m_log.Event("noise " + times + " " + std::to_string(piece.bytes.size()));
        break;
    case Piece::Kind::GoneAway:
        m_log.Event("closed " + std::to_string(SentLog::Now()));
        // Ends Run without reporting a terminal failure; WriteDueAnswers checks it after each
        // piece and drops whatever is left.
        m_goneAway = true;
        break;
    case Piece::Kind::ReplyStart:
        break;
    }
}

// A write may take only part of the bytes: if 1000 of 4096 go, the loop goes on with the other
// 3096. An interrupted write is retried; any other error, or a write of nothing, fails.
bool TerminalInstrument::WriteAll(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(m_terminal, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
