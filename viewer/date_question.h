#pragma once

#include "recording/recording_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// View > Date of recording: a reader's file holds only times of day, so the
// user is asked the date the last chosen recording started on, which dates the
// whole file. Dates are days since 1970-01-01.
struct DateQuestion {
    // "Recording 3, at 13:00:00.000,"
    std::string recording;
    std::int64_t offered = 0;
    // Offered from when the file was last written, until the user confirms it.
    bool assumed = false;
    // The recording's start on the wall clock, in seconds on the timeline.
    std::int64_t startSecond = 0;

    // The date of the file's first day, when the recording began on date.
    std::int64_t FirstDateFor(std::int64_t date) const;
};

// The question to ask, or why there is none. rowsDated: the rows carry their
// own dates; firstDate: the one the user gave before; modifiedDate: the local
// date the file was last written on.
std::variant<DateQuestion, std::string>
AskDateOf(const RecordingFile& file, const std::vector<std::size_t>& chosen, bool rowsDated,
          std::optional<std::int64_t> firstDate, std::int64_t modifiedDate);
