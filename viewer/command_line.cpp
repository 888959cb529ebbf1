/*
 * Turns the viewer's command line into a ViewerArguments value and carries out the requests that
 * need no window. ParseArguments reports a problem as a result in mode Bad, which RunCommand
 * prints with the usage text. A summary is written row by row while the file is read; a CSV export
 * first reads the recordings and then writes the chosen ones. Results go to the out stream or the
 * export target and messages to err, so the two do not mix, and the returned number tells success,
 * a failed read or write, or bad arguments.
 */
#include "viewer/command_line.h"

#include "recording/csv_export.h"
#include "recording/file_reading.h"
#include "recording/recording_summary.h"
#include "recording/summary_table.h"
#include "viewer/export_target.h"

#include <QCommandLineParser>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr int kDone = 0;
// Also returned when the CSV cannot be written and when a folder holds no daily files.
constexpr int kUnreadable = 1;
constexpr int kBadArguments = 2;
// As OUT: the CSV goes to standard output.
constexpr std::string_view kStandardOutput = "-";

constexpr const char* kUsage =
    "usage: teskvarnol-viewer [FILE]\n"
    "       teskvarnol-viewer --summary [--date YYYY-MM-DD] [--] FILE\n"
    "       teskvarnol-viewer --csv OUT [--recording N] [--date YYYY-MM-DD] [--spreadsheet]\n"
    "                         [--] FILE\n"
    "FILE is U_data.txt, a daily file of teskvarnol-logger or a folder of them.\n"
    "OUT - is standard output. --date gives the day of a U_data.txt's first reading.\n"
    "--spreadsheet writes the CSV in the number format of the locale, for spreadsheets.\n";

ViewerArguments Bad(std::string error) {
    ViewerArguments arguments;
    arguments.mode = ViewerArguments::Mode::Bad;
    arguments.error = std::move(error);
    return arguments;
}

// Accepts digits only, to the end of the text: "7x" stops early, "-1" and an empty text do not
// parse, and a number too large for size_t is an error. 0 is refused because recordings are
// counted from 1.
std::optional<std::size_t> RecordingNumber(const std::string& text) {
    std::size_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || number == 0) {
        return std::nullopt;
    }
    return number;
}

// Days since 1970-01-01 of a date written YYYY-MM-DD.
std::optional<std::int64_t> DateOf(const std::string& text) {
    const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* end = text.data() + at + length;
        const auto [stop, error] = std::from_chars(text.data() + at, end, value);
        // The whole field has to be used up, so a month written "1x" is refused although it begins
        // with a digit.
        return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    // The fields are parsed as signed numbers, so "-1" passes as a two-character month or day. It
    // has to be stopped here, before the casts to unsigned below.
    if (!year || !month || !day || *month < 1 || *day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Refuses days that the calendar does not have: 2023-02-29 fails here and 2024-02-29 passes.
    if (!date.ok()) {
        return std::nullopt;
    }
    // As an example, 1970-02-01 gives 31.
    return std::chrono::sys_days(date).time_since_epoch().count();
}

// The options that take a value, and what is said when it is missing.
struct ValueOption {
    const char* name;
    const char* missing;
};

constexpr ValueOption kValueOptions[] = {
    {"csv", "--csv needs the file to write"},
    {"recording", "--recording needs a number"},
    {"date", "--date needs a date, YYYY-MM-DD"},
};

// An argument that names the option, alone or with its value after =.
bool Names(const std::string& argument, const std::string& name) {
    // One dash counts like two, as the parser is set to read them. An argument without a dash
    // becomes an empty view and matches no option. For the name csv, "--csv" and "-csv=a" match,
    // but "--csvx" does not.
    const std::string_view option =
        std::string_view(argument).substr(argument.starts_with("--")  ? 2
                                          : argument.starts_with("-") ? 1
                                                                      : argument.size());
    return option == name || option.starts_with(name + "=");
}

// What was wrong with the command line, told as the user wrote it (an option
// named as given, the one whose value is missing), and where it is.
std::pair<std::size_t, std::string> ParseFailure(const QCommandLineParser& parser,
                                                 std::span<const std::string> arguments) {
    // What follows -- is a file name even if it begins with a dash, so the searches for a wrong
    // option stop there.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    if (!parser.unknownOptionNames().isEmpty()) {
        const std::string name = parser.unknownOptionNames().front().toLatin1().toStdString();
        const auto given =
            std::find_if(arguments.begin(), optionsEnd,
                         [&](const std::string& argument) { return Names(argument, name); });
        // If the option is not found as written, its name is shown with two dashes and the place
        // is that of --, or the end of the arguments.
        return {static_cast<std::size_t>(given - arguments.begin()),
                "unknown option " + (given != optionsEnd ? *given : "--" + name)};
    }
    // Keeps --csv=a.csv from being blamed in the search for a switch that was given a value.
    const auto takesValue = [&](const std::string& argument) {
        return std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                           [&](const ValueOption& option) { return Names(argument, option.name); });
    };
    // Only the last argument can lack its value.
    for (const ValueOption& option : kValueOptions) {
        const std::string name = option.name;
        if (!arguments.empty() &&
            (arguments.back() == "--" + name || arguments.back() == "-" + name)) {
            return {arguments.size() - 1, option.missing};
        }
    }
    // Else a switch given a value, --summary=yes: no option the viewer has.
    const auto valued =
        std::find_if(arguments.begin(), optionsEnd, [&](const std::string& argument) {
            return argument.starts_with("-") && argument.find('=') != std::string::npos &&
                   !takesValue(argument);
        });
    // When no such switch is found either, the parser's own message is used.
    return {static_cast<std::size_t>(valued - arguments.begin()),
            valued != optionsEnd ? "unknown option " + *valued : parser.errorText().toStdString()};
}

// A folder that the logger has not written to: nothing to show, and worth saying.
bool IsFolderWithoutDays(const FileRead& read, const std::string& path, std::ostream& err) {
    // With an error code, is_directory answers false for a path that it cannot examine instead of
    // throwing.
    std::error_code notAFolder;
    if (!read.files.empty() || !std::filesystem::is_directory(path, notAFolder)) {
        return false;
    }
    err << "teskvarnol-viewer: " << path << " holds no daily files of teskvarnol-logger\n";
    return true;
}

// Rows are written as recordings complete and then forgotten, so that a stream
// without end (a pipe, a device) is summarised in a fixed amount of memory. Those
// of the logger's files, which carry their dates, come once they are all read.
int RunSummary(const std::string& path, std::optional<std::int64_t> givenDate, std::ostream& out,
               std::ostream& err) {
    bool titled = false;
    std::optional<std::int64_t> firstDate = givenDate;
    // The title is held back until the first row, because its form depends on whether a date is
    // known by then.
    const auto title = [&] {
        if (!titled) {
            WriteSummaryTitle(out, firstDate.has_value());
            titled = true;
        }
    };
    // Captures firstDate by reference, so rows written after the date changes below use the new
    // one.
    const RecordingParser::RecordingDone row = [&](std::size_t number, const Recording& recording,
                                                   const RecordingTotals& totals) {
        title();
        WriteSummaryRow(out, number, Summarise(recording, totals), firstDate);
    };
    FileRead read = ReadRecordingTotals(path, row, givenDate);
    if (!read.parser) {
        err << "teskvarnol-viewer: cannot read " << path << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, path, err)) {
        return kUnreadable;
    }
    // The rows' own dates, where they have them, over the one given.
    if (read.parser->FirstDate()) {
        // Has to come before DropRecordings, whose rows are to carry the file's own date.
        firstDate = read.parser->FirstDate();
    }
    read.parser->DropRecordings(row, true);
    // Writes the title for a file that gave no rows; after a row it does nothing.
    title();
    // Problems in the file are told on err but leave the result a success.
    WriteProblems(err, path, read.parser->File());
    return kDone;
}

} // namespace

// Works in three passes: the parser splits the words, the loop takes the options in order and
// checks their values, and the last tests check which options go together. Each pass returns at
// its first problem.
ViewerArguments ParseArguments(std::span<const std::string> arguments) {
    // Latin-1 takes every byte to a character and back, so that names and values
    // come back as the bytes they were; the options' own names are ASCII.
    QStringList words{QStringLiteral("teskvarnol-viewer")};
    // The list already holds a program name because parse() skips its first element; the arguments
    // come without one.
    for (const std::string& argument : arguments) {
        words.append(QString::fromLatin1(argument));
    }
    const auto bytes = [](const QString& word) { return word.toLatin1().toStdString(); };
    QCommandLineParser parser;
    // Qt would otherwise read -csv as the three options -c, -s and -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const ValueOption& option : kValueOptions) {
        // The third argument, a value name that is not empty, is what makes the parser expect a
        // value. The option's own name serves for it.
        parser.addOption(QCommandLineOption(option.name, {}, option.name));
    }
    parser.addOptions({QCommandLineOption(QStringList{"h", "help"}), QCommandLineOption("summary"),
                       QCommandLineOption("spreadsheet")});
    if (!parser.parse(words)) {
        // --help before the problem is still asked for.
        const auto [at, failure] = ParseFailure(parser, arguments);
        const auto help =
            std::find_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
                return argument == "-h" || Names(argument, "help");
            });
        // The order decides: "--help --bogus" shows the help, and "--bogus --help" reports the
        // unknown option.
        if (parser.isSet("help") && static_cast<std::size_t>(help - arguments.begin()) < at) {
            ViewerArguments asked;
            asked.mode = ViewerArguments::Mode::Help;
            return asked;
        }
        return Bad(failure);
    }
    ViewerArguments parsed;
    // In the order given: the last of --summary and --csv chooses, and the first
    // problem is the one told.
    std::map<QString, qsizetype> seen;
    for (const QString& name : parser.optionNames()) {
        // optionNames() repeats a name for each time it was given, and values() lists that
        // option's values in the same order. The counter in seen pairs them: with "--csv a --csv
        // b" the first round takes a and the second b, so b remains.
        const auto value = [&] { return bytes(parser.values(name).at(seen[name]++)); };
        if (name == "h" || name == "help") {
            // Nothing after the help option is checked, but a bad value before it has already been
            // reported.
            parsed.mode = ViewerArguments::Mode::Help;
            return parsed;
        }
        if (name == "summary") {
            parsed.mode = ViewerArguments::Mode::Summary;
        } else if (name == "csv") {
            parsed.mode = ViewerArguments::Mode::Csv;
            parsed.csvOut = value();
        } else if (name == "recording") {
            const std::string number = value();
            parsed.recording = RecordingNumber(number);
            // Each --recording is checked when its turn comes, so a bad one is reported even if a
            // good one follows.
            if (!parsed.recording) {
                return Bad("--recording needs a number from 1 on, not " + number);
            }
        } else if (name == "spreadsheet") {
            parsed.spreadsheet = true;
        } else if (name == "date") {
            const std::string date = value();
            parsed.firstDate = DateOf(date);
            if (!parsed.firstDate) {
                return Bad("--date needs a date, YYYY-MM-DD, not " + date);
            }
        }
    }
    const QStringList files = parser.positionalArguments();
    // - is a file's name only after --.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    // Compares all files named - with those after --. A lone "-" gives 1 against 0 and is refused;
    // "-- -" gives 1 against 1 and passes.
    if (std::count(files.begin(), files.end(), "-") >
        std::count(optionsEnd, arguments.end(), "-")) {
        return Bad("- (standard input) cannot be followed or read twice; name a file");
    }
    // Tested after the loop, when the mode is final: --recording may stand before --csv, but
    // "--csv a --recording 2 --summary" ends in summary mode and is refused.
    if (parsed.recording && parsed.mode != ViewerArguments::Mode::Csv) {
        return Bad("--recording goes with --csv");
    }
    if (parsed.spreadsheet && parsed.mode != ViewerArguments::Mode::Csv) {
        return Bad("--spreadsheet goes with --csv");
    }
    if (parsed.firstDate && parsed.mode == ViewerArguments::Mode::Window) {
        return Bad("--date goes with --summary or --csv");
    }
    if (files.size() > 1) {
        return Bad("one file at a time");
    }
    // Only the window can open without a file.
    if (files.empty() && parsed.mode != ViewerArguments::Mode::Window) {
        return Bad("which file?");
    }
    if (!files.empty()) {
        parsed.file = bytes(files.front());
    }
    return parsed;
}

int RunCommand(const ViewerArguments& arguments, std::ostream& out, std::ostream& err) {
    switch (arguments.mode) {
    case ViewerArguments::Mode::Help:
        out << kUsage;
        return kDone;
    case ViewerArguments::Mode::Bad:
    case ViewerArguments::Mode::Window:
        err << "teskvarnol-viewer: " << arguments.error << "\n" << kUsage;
        return kBadArguments;
    case ViewerArguments::Mode::Summary:
    case ViewerArguments::Mode::Csv:
        break;
    }
    // Tested before anything is read or written. Standard output is left out, since - is then no
    // path to compare.
    if (arguments.mode == ViewerArguments::Mode::Csv && arguments.csvOut != kStandardOutput &&
        IsSameFile(arguments.file, arguments.csvOut)) {
        err << "teskvarnol-viewer: " << arguments.csvOut << " is the recording file "
            << arguments.file << "; the export would overwrite it\n";
        return kBadArguments;
    }
    if (arguments.mode == ViewerArguments::Mode::Summary) {
        return RunSummary(arguments.file, arguments.firstDate, out, err);
    }
    // Unlike the summary, the export needs the recordings themselves, as WriteCsv picks them by
    // index.
    FileRead read = ReadRecordingFile(arguments.file);
    if (!read.parser) {
        err << "teskvarnol-viewer: cannot read " << arguments.file << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, arguments.file, err)) {
        return kUnreadable;
    }
    read.parser->Finish();
    // A reference into the parser, so read has to live until the export is done.
    const RecordingFile& file = read.parser->File();
    WriteProblems(err, arguments.file, file);
    std::vector<std::size_t> chosen;
    if (arguments.recording) {
        // The user counts from 1 and the vector from 0: with two recordings, 2 becomes index 1 and
        // 3 is refused. RecordingNumber has excluded 0, so the subtraction below cannot wrap.
        if (*arguments.recording > file.recordings.size()) {
            err << "teskvarnol-viewer: " << arguments.file << " has no recording "
                << *arguments.recording << " (it has " << file.recordings.size() << ")\n";
            return kBadArguments;
        }
        chosen.push_back(*arguments.recording - 1);
    } else {
        // Without --recording all are exported: three recordings give 0, 1, 2.
        chosen.resize(file.recordings.size());
        std::iota(chosen.begin(), chosen.end(), std::size_t{0});
    }
    // The export functions call this with the device to write to, so a file and standard output
    // get their CSV from the same code. A date found in the file goes before the one given with
    // --date.
    const ExportWriter writeCsv = [&](QIODevice& device) {
        DeviceStream csv(device);
        WriteCsv(csv, file, chosen, {},
                 read.parser->FirstDate() ? read.parser->FirstDate() : arguments.firstDate,
                 arguments.spreadsheet ? SpreadsheetFormOfLocale() : CsvForm{});
        // The stream's state after the last write tells whether the CSV was written.
        return csv ? ExportResult::Written : ExportResult::Failed;
    };
    QString reason;
    const ExportResult written =
        arguments.csvOut == kStandardOutput
            ? ExportToStandardOutput(writeCsv, &reason)
            : ExportTo(arguments.file, arguments.csvOut, writeCsv, &reason);
    if (written != ExportResult::Written) {
        err << "teskvarnol-viewer: cannot write " << arguments.csvOut << ": "
            << reason.toStdString() << "\n";
        return kUnreadable;
    }
    return kDone;
}
