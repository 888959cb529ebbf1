#pragma once

// Holds what a program recorded against what the instrument sent: every
// recorded value one that was sent, dated within its bound, none twice, every
// reading sent and not recorded said, and recording back soon after the fault.

#include "sent_log_reading.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct RecordedReading {
    Milli celsius = 0;
    Milli ohms = 0;
    // When the record says the reading came, in the record's own terms.
    std::int64_t dated = 0;
    // The record's own line or row, to name it in a problem.
    std::string text;
};

struct RecordCheck {
    // Whether the reading is dated within its bound of the reply it came in.
    std::function<bool(const RecordedReading&, const SentReading&)> datedWithinBound;
    // Readings sent from here on came too late to be recorded: the program had
    // stopped looking.
    std::int64_t recordingEnd = 0;
    // A fault was asked of the instrument: it must have happened.
    bool faultAsked = false;
    // Data errors the program said (a message, the journal, a metric).
    std::size_t dataErrorsSaid = 0;
    // The program said it lost the instrument or halted: the readings sent from
    // the fault until recording came back are accounted for by that.
    bool outageSaid = false;
};

struct RecordVerdict {
    std::size_t sent = 0;
    std::size_t recorded = 0;
    std::size_t untrue = 0;
    std::size_t outsideBound = 0;
    std::size_t duplicates = 0;
    std::size_t lost = 0;
    // Lost readings no data error or outage accounts for.
    std::size_t unsaid = 0;
    // Readings sent after the fault before recording came back.
    std::size_t beforeBack = 0;
    std::vector<std::string> problems;

    bool Holds() const { return problems.empty(); }
};

inline constexpr std::size_t kRepliesToComeBack = 3;

// Readings sent once the fault asked for was over; every reading sent when none
// was asked for.
std::size_t ReadingsSentAfterFault(const SentLogContents& sent, bool faultAsked);

RecordVerdict CheckRecord(const SentLogContents& sent, const std::vector<RecordedReading>& recorded,
                          const RecordCheck& check);

std::ostream& operator<<(std::ostream& out, const RecordVerdict& verdict);
