/*
 * Formats recordings as fixed-width text rows and lists a file's problems, both to a stream the
 * caller supplies. The title and the rows go through one format string, so their columns line up
 * only if the title's dated matches whether the rows get a first date. Nothing is kept between
 * calls.
 */
#include "recording/summary_table.h"

#include "recording/value_text.h"

#include <cstdio>

namespace {

// The * takes the width of the start column from an int argument just before the start text. Text
// longer than its column is not cut; it pushes the rest of the row to the right.
constexpr const char* kRowFormat = "%3s  %-*s  %-16s  %8s  %9s  %9s  %9s  %s\n";
// "hh:mm:ss.mmm", or "yyyy-mm-dd hh:mm:ss.mmm".
constexpr int kStartWidth = 12;
constexpr int kDatedStartWidth = 23;

} // namespace

void WriteSummaryTitle(std::ostream& out, bool dated) {
    char row[160];
    std::snprintf(row, sizeof row, kRowFormat, "#", dated ? kDatedStartWidth : kStartWidth, "start",
                  "duration", "readings", "min C", "max C", "mean C", "ended");
    out << row;
}

void WriteSummaryRow(std::ostream& out, std::size_t number, const RecordingSummary& summary,
                     std::optional<std::int64_t> firstDate) {
    // Without readings there is no start, duration or temperature to show, so those columns get
    // "-", while the count still prints as 0.
    const bool any = summary.readings > 0;
    char mean[32] = "-";
    if (any) {
        std::snprintf(mean, sizeof mean, "%.3f", summary.meanCelsius);
    }
    char row[160];
    const std::string start = !any        ? "-"
                              : firstDate ? DateAndTimeText(*firstDate, summary.startMilliseconds)
                                          : TimeOfDayText(summary.startMilliseconds);
    // The temporary strings behind the c_str() calls live until this whole statement ends, so
    // snprintf can still read them.
    std::snprintf(row, sizeof row, kRowFormat, std::to_string(number).c_str(),
                  firstDate ? kDatedStartWidth : kStartWidth, start.c_str(),
                  any ? DurationText(summary.durationMilliseconds).c_str() : "-",
                  std::to_string(summary.readings).c_str(),
                  any ? MilliText(summary.minMilliCelsius).c_str() : "-",
                  any ? MilliText(summary.maxMilliCelsius).c_str() : "-", mean,
                  summary.ended ? "yes" : "no");
    out << row;
}

void WriteProblems(std::ostream& out, std::string_view path, const RecordingFile& file) {
    for (const Problem& problem : file.problems) {
        // An empty name or a line of 0 drops its part, so the result ranges from "path: what" to
        // "path/name:12: what: excerpt".
        const auto [name, line] = file.FileLineOf(problem.line);
        out << path;
        if (!name.empty()) {
            out << '/' << name;
        }
        if (line != 0) {
            out << ':' << line;
        }
        out << ": " << Describe(problem.kind);
        if (!problem.excerpt.empty()) {
            out << ": " << problem.excerpt;
        }
        out << '\n';
    }
    if (file.problemsNotKept > 0) {
        out << path << ": " << file.problemsNotKept << " more problems not listed\n";
    }
}
