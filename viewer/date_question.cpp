/*
 * Builds the question about a recording's date and turns the answer into the date of the file's
 * first day. Both directions rest on startSecond, the recording's start on the file's timeline.
 */
#include "viewer/date_question.h"

#include "recording/value_text.h"
#include "viewer/time_axis.h"
#include "viewer/window_texts.h"

std::int64_t DateQuestion::FirstDateFor(std::int64_t date) const {
    // The leading :: reaches the free function, which this method's name hides.
    return ::FirstDateFor(date, startSecond);
}

std::variant<DateQuestion, std::string>
AskDateOf(const RecordingFile& file, const std::vector<std::size_t>& chosen, bool rowsDated,
          std::optional<std::int64_t> firstDate, std::int64_t modifiedDate) {
    if (rowsDated) {
        return std::string(kRowsCarryDates);
    }
    // The empty test comes first, as back() needs an element.
    if (chosen.empty() || file.recordings[chosen.back()].readingCount == 0 ||
        file.readings.empty()) {
        return std::string(kChooseARecordingFirst);
    }
    const std::size_t index = chosen.back();
    DateQuestion question;
    // The day of the wall clock, in seconds on the timeline.
    question.startSecond = file.WallClockOf(file.recordings[index].firstReading) / 1000;
    // A first date of 100 and a start on timeline day 1 offer 101.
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
