/*
 * Turns recordings and problems into plain strings, without Qt. Titles and row texts are arrays of
 * the same length in the same order, so a column index means the same in both and in
 * RecordingColumnIsFigure. A row is built from the recording's summary, with temperatures
 * converted to the chosen unit just before they are written.
 */
#include "viewer/recording_texts.h"

#include "instrument/fahrenheit.h"
#include "recording/recording_summary.h"
#include "recording/value_text.h"
#include "viewer/fixed_text.h"
#include "viewer/time_axis.h"

namespace {

// Thousandths of a degree Celsius in the unit shown.
std::int64_t InUnit(std::int32_t milliCelsius, bool fahrenheit) {
    return fahrenheit ? MilliCelsiusToMilliFahrenheit(milliCelsius) : milliCelsius;
}

} // namespace

RecordingRow RecordingColumnTitles(bool fahrenheit) {
    const std::string unit = fahrenheit ? "°F" : "°C";
    return {"#",           "Start",       "Duration",     "Readings",
            "Min " + unit, "Max " + unit, "Mean " + unit, "Ended"};
}

bool RecordingColumnIsFigure(std::size_t column) {
    // Holds for columns 0 to 6 and not for 7, "Ended", so a column added at the end would change
    // which one is left-aligned.
    return column + 1 < kRecordingColumns;
}

RecordingRow RecordingRowTexts(const RecordingFile& file, std::size_t index, bool fahrenheit,
                               std::optional<std::int64_t> firstDate) {
    // The index must be below the number of recordings; it is not checked here.
    const RecordingSummary summary = Summarise(file, file.recordings[index]);
    // Without readings there is no start, length or temperature to show, so those cells get a
    // dash, while the count shows 0 and the last column is still filled.
    const bool any = summary.readings > 0;
    const std::string none = "–";
    // The mean is a fraction in whole degrees, unlike the minimum and maximum in thousandths, so
    // it has a conversion of its own.
    const double mean = fahrenheit ? CelsiusToFahrenheit(summary.meanCelsius) : summary.meanCelsius;
    return {std::to_string(index + 1),
            any ? MomentText(summary.startMilliseconds, firstDate) : none,
            any ? DurationText(summary.durationMilliseconds) : none,
            std::to_string(summary.readings),
            any ? MilliText(InUnit(summary.minMilliCelsius, fahrenheit)) : none,
            any ? MilliText(InUnit(summary.maxMilliCelsius, fahrenheit)) : none,
            any ? FixedText(mean, 3) : none,
            summary.ended ? "yes" : "no"};
}

std::string ProblemText(const RecordingFile& file, const Problem& problem) {
    const auto [name, line] = file.FileLineOf(problem.line);
    const std::string place = name.empty() ? "line " + std::to_string(line)
                                           : std::string(name) + ", line " + std::to_string(line);
    const std::string what(Describe(problem.kind));
    // Line 0 is an entry of a folder, not a line.
    std::string text = line == 0 ? what : place + ": " + what;
    if (!problem.excerpt.empty()) {
        text += ": " + problem.excerpt;
    }
    return text;
}

std::string ProblemsTitle(const RecordingFile& file) {
    // The kept problems alone decide on "none"; the number adds the others, so 100 kept and 20 not
    // kept give 120.
    return file.problems.empty() ? "Problems in the file: none"
                                 : "Problems in the file: " +
                                       std::to_string(file.problems.size() + file.problemsNotKept);
}
