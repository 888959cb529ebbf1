#include "viewer/date_question.h"

#include "recording/value_text.h"
#include "viewer/time_axis.h"
#include "viewer/window_texts.h"

#include <charconv>
#include <chrono>

std::optional<std::int64_t> DateOfText(const std::string& text) {
    const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* end = text.data() + at + length;
        const auto [stop, error] = std::from_chars(text.data() + at, end, value);
        return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day || *month < 1 || *day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date).time_since_epoch().count();
}

std::int64_t DateQuestion::FirstDateFor(std::int64_t date) const {
    return ::FirstDateFor(date, startSecond);
}

std::variant<DateQuestion, std::string>
AskDateOf(const RecordingFile& file, const std::vector<std::size_t>& chosen, bool rowsDated,
          std::optional<std::int64_t> firstDate, std::int64_t modifiedDate) {
    if (rowsDated) {
        return std::string(kRowsCarryDates);
    }
    if (chosen.empty() || file.recordings[chosen.back()].readingCount == 0 ||
        file.readings.empty()) {
        return std::string(kChooseARecordingFirst);
    }
    const std::size_t index = chosen.back();
    DateQuestion question;
    // The day of the wall clock, in seconds on the timeline.
    question.startSecond = file.WallClockOf(file.recordings[index].firstReading) / 1000;
    question.offered =
        firstDate
            ? *firstDate + DayOf(question.startSecond)
            : AssumedStartDate(modifiedDate, file.WallClockOf(file.readings.size() - 1) / 1000,
                               question.startSecond);
    question.assumed = !firstDate;
    question.recording = "Recording " + std::to_string(index + 1) + ", at " +
                         TimeOfDayText(question.startSecond * 1000) + ",";
    return question;
}
