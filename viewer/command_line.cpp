/*
 * Turns the words of the command line into one request and carries out the requests that need no
 * window. Split sorts the words into options and files and stops at the first wrong one;
 * ParseArguments then checks values and combinations, and RunCommand acts on the resulting
 * ViewerArguments. A problem travels as mode Bad with its text in error, and RunCommand prints it.
 * The summary hands out rows while it reads, whereas the CSV export reads first and then writes
 * the chosen recordings. Help and summary go to out, complaints to err, the CSV through the export
 * functions.
 */
#include "viewer/command_line.h"

#include "recording/csv_export.h"
#include "recording/file_reading.h"
#include "recording/recording_summary.h"
#include "recording/summary_table.h"
#include "viewer/date_question.h"
#include "viewer/export_file.h"
#include "viewer/file_state.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr int kDone = 0;
// Also the status when the CSV cannot be written and when a folder holds no daily files.
constexpr int kUnreadable = 1;
// Also the status when the export would overwrite its source and when the file has no recording of
// the number asked for.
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

// Starts from fresh arguments, so options accepted before the problem do not leak into the result.
ViewerArguments Bad(std::string error) {
    ViewerArguments arguments;
    arguments.mode = ViewerArguments::Mode::Bad;
    arguments.error = std::move(error);
    return arguments;
}

// The whole text must be a number: "3x" stops at the x and is refused, as are an empty text, a
// sign and a value too large for size_t. Zero is refused because RunCommand subtracts 1 to get an
// index.
std::optional<std::size_t> RecordingNumber(const std::string& text) {
    std::size_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || number == 0) {
        return std::nullopt;
    }
    return number;
}

// The options that take a value, and what is said when it is missing.
struct ValueOption {
    const char* name;
    const char* missing;
};

// Names stand without dashes, as Split strips those before it looks here. A name added here or to
// kSwitches also needs its branch in ParseArguments, which passes over names it does not know.
constexpr ValueOption kValueOptions[] = {
    {"csv", "--csv needs the file to write"},
    {"recording", "--recording needs a number"},
    {"date", "--date needs a date, YYYY-MM-DD"},
};

constexpr const char* kSwitches[] = {"h", "help", "summary", "spreadsheet"};

// An option as given: its name and, of one that takes a value, the value.
struct GivenOption {
    std::string name;
    std::string value;
};

// The words split into options and files, as a user of any program with long
// options writes them: "--name value", "--name=value", one dash or two, "--"
// before files only, "-" a file's name. The first word that is wrong says what
// is wrong with it, and where it is.
struct Words {
    // Grows in step with positions, so an index into one fits the other.
    std::vector<GivenOption> options;
    // The position of each option's first word.
    std::vector<std::size_t> positions;
    // In the order given, so the names that came after "--" are the last filesAfterEnd of them.
    std::vector<std::string> files;
    // Of files, how many come after "--".
    std::size_t filesAfterEnd = 0;
    std::optional<std::pair<std::size_t, std::string>> failure;
};

// For example, "--csv out.csv -recording=3 -- -x" gives csv with out.csv at position 0, recording
// with 3 at position 2, and the file -x with filesAfterEnd 1.
Words Split(std::span<const std::string> arguments) {
    Words words;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size() && !words.failure; ++at) {
        const std::string& word = arguments[at];
        // optionsEnded is tested first, so a second "--" is a file's name; "-" is tested before
        // the leading dash, which would make it an option.
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            words.files.push_back(word);
            words.filesAfterEnd += optionsEnded ? 1 : 0;
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view body = std::string_view(word).substr(word.starts_with("--") ? 2 : 1);
        // Splits at the first '=', so a value may hold more of them. Without one, equals is npos
        // and the name is the whole body.
        const std::size_t equals = body.find('=');
        const std::string name(body.substr(0, equals));
        const auto valued =
            std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                         [&](const ValueOption& option) { return name == option.name; });
        const bool isSwitch =
            std::find(std::begin(kSwitches), std::end(kSwitches), name) != std::end(kSwitches);
        if (valued != std::end(kValueOptions)) {
            // Fails just when no word follows. A following word is taken as the value whatever it
            // looks like, which lets "--csv -" work; "--csv=" counts as given, with an empty
            // value.
            if (equals == std::string_view::npos && at + 1 == arguments.size()) {
                words.failure = {at, valued->missing};
                continue;
            }
            // Recorded before ++at below moves on to the value, so that it is the option's own
            // position.
            words.positions.push_back(at);
            words.options.push_back({name, equals == std::string_view::npos
                                               ? arguments[++at]
                                               : std::string(body.substr(equals + 1))});
        } else if (isSwitch && equals == std::string_view::npos) {
            words.positions.push_back(at);
            words.options.push_back({name, {}});
        } else {
            words.failure = {at, "unknown option " + word};
        }
    }
    return words;
}

// A folder that the logger has not written to: nothing to show, and worth saying.
// named: the path as the user gave it.
bool IsFolderWithoutDays(const FileRead& read, const std::filesystem::path& path,
                         const std::string& named, std::ostream& err) {
    // Takes the error that is_directory would otherwise throw; a path that cannot be examined then
    // counts as no folder.
    std::error_code notAFolder;
    if (!read.files.empty() || !std::filesystem::is_directory(path, notAFolder)) {
        return false;
    }
    err << "teskvarnol-viewer: " << named << " holds no daily files of teskvarnol-logger\n";
    return true;
}

// Rows are written as recordings complete and then forgotten, so that a stream
// without end (a pipe, a device) is summarised in a fixed amount of memory. Those
// of the logger's files, which carry their dates, come once they are all read.
int RunSummary(const std::string& named, std::optional<std::int64_t> givenDate, std::ostream& out,
               std::ostream& err) {
    const std::filesystem::path path = PathOfArgument(named);
    bool titled = false;
    std::optional<std::int64_t> firstDate = givenDate;
    // Put off until the first row or the end, since the title depends on whether a first date is
    // known by then.
    const auto title = [&] {
        if (!titled) {
            WriteSummaryTitle(out, firstDate.has_value());
            titled = true;
        }
    };
    // Holds firstDate by reference, so rows written after it changes below use the new date.
    const RecordingParser::RecordingDone row = [&](std::size_t number, const Recording& recording,
                                                   const RecordingTotals& totals) {
        title();
        WriteSummaryRow(out, number, Summarise(recording, totals), firstDate);
    };
    FileRead read = ReadRecordingTotals(path, row, givenDate);
    if (!read.parser) {
        err << "teskvarnol-viewer: cannot read " << named << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, path, named, err)) {
        return kUnreadable;
    }
    // The rows' own dates, where they have them, over the one given.
    if (read.parser->FirstDate()) {
        // Has to come before DropRecordings, whose rows are dated from it.
        firstDate = read.parser->FirstDate();
    }
    read.parser->DropRecordings(row, true);
    // Does nothing once a row has brought the title; without rows, the table still gets one.
    title();
    // Problems found in the file go to err and leave the exit status at 0.
    WriteProblems(err, named, read.parser->File());
    return kDone;
}

} // namespace

ViewerArguments ParseArguments(std::span<const std::string> arguments) {
    const Words words = Split(arguments);
    const auto isHelp = [](const GivenOption& option) {
        return option.name == "h" || option.name == "help";
    };
    if (words.failure) {
        // --help before the problem is still asked for.
        const auto help = std::find_if(words.options.begin(), words.options.end(), isHelp);
        // "--help --bogus" shows the help; in "--bogus --help" Split stops before it reaches
        // --help, so the complaint stands.
        if (help != words.options.end() &&
            words.positions[static_cast<std::size_t>(help - words.options.begin())] <
                words.failure->first) {
            ViewerArguments asked;
            asked.mode = ViewerArguments::Mode::Help;
            return asked;
        }
        return Bad(words.failure->second);
    }
    ViewerArguments parsed;
    // In the order given: the last of --summary and --csv chooses, and the first
    // problem is the one told.
    for (const GivenOption& option : words.options) {
        // Returns at once, so later values go unchecked: "--help --recording x" is help, while
        // "--recording x --help" is a complaint.
        if (isHelp(option)) {
            parsed.mode = ViewerArguments::Mode::Help;
            return parsed;
        }
        if (option.name == "summary") {
            parsed.mode = ViewerArguments::Mode::Summary;
        } else if (option.name == "csv") {
            parsed.mode = ViewerArguments::Mode::Csv;
            parsed.csvOut = option.value;
        } else if (option.name == "recording") {
            parsed.recording = RecordingNumber(option.value);
            if (!parsed.recording) {
                return Bad("--recording needs a number from 1 on, not " + option.value);
            }
        } else if (option.name == "spreadsheet") {
            parsed.spreadsheet = true;
        } else if (option.name == "date") {
            parsed.firstDate = DateOfText(option.value);
            if (!parsed.firstDate) {
                return Bad("--date needs a date, YYYY-MM-DD, not " + option.value);
            }
        }
    }
    // - is a file's name only after --.
    if (static_cast<std::size_t>(std::count(words.files.begin(), words.files.end(), "-")) >
        static_cast<std::size_t>(
            std::count(words.files.end() - static_cast<std::ptrdiff_t>(words.filesAfterEnd),
                       words.files.end(), "-"))) {
        // More "-" in all than after "--" means that one came before it: "- -- -" counts 2 against
        // 1 and is refused, "-- -" counts 1 against 1 and passes.
        return Bad("- (standard input) cannot be followed or read twice; name a file");
    }
    // Combinations are checked after the loop, when the mode is settled, so "--recording 2 --csv
    // out.csv" works in either order.
    if (parsed.recording && parsed.mode != ViewerArguments::Mode::Csv) {
        return Bad("--recording goes with --csv");
    }
    if (parsed.spreadsheet && parsed.mode != ViewerArguments::Mode::Csv) {
        return Bad("--spreadsheet goes with --csv");
    }
    if (parsed.firstDate && parsed.mode == ViewerArguments::Mode::Window) {
        return Bad("--date goes with --summary or --csv");
    }
    if (words.files.size() > 1) {
        return Bad("one file at a time");
    }
    // "--csv out.csv" alone ends here, because out.csv was taken as the option's value.
    if (words.files.empty() && parsed.mode != ViewerArguments::Mode::Window) {
        return Bad("which file?");
    }
    if (!words.files.empty()) {
        parsed.file = words.files.front();
    }
    return parsed;
}

// Expects a mode other than Window, which would end as bad arguments.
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
    const std::filesystem::path path = PathOfArgument(arguments.file);
    const std::filesystem::path target = PathOfArgument(arguments.csvOut);
    // Checked before anything is read or written. "-" is left out of the comparison, since as OUT
    // it names no file.
    if (arguments.mode == ViewerArguments::Mode::Csv && arguments.csvOut != kStandardOutput &&
        IsSameFile(path, target)) {
        err << "teskvarnol-viewer: " << arguments.csvOut << " is the recording file "
            << arguments.file << "; the export would overwrite it\n";
        return kBadArguments;
    }
    if (arguments.mode == ViewerArguments::Mode::Summary) {
        return RunSummary(arguments.file, arguments.firstDate, out, err);
    }
    FileRead read = ReadRecordingFile(path);
    if (!read.parser) {
        err << "teskvarnol-viewer: cannot read " << arguments.file << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, path, arguments.file, err)) {
        return kUnreadable;
    }
    read.parser->Finish();
    const RecordingFile& file = read.parser->File();
    // Told before the choice and the export, so the problems appear even if one of those fails.
    WriteProblems(err, arguments.file, file);
    std::vector<std::size_t> chosen;
    if (arguments.recording) {
        // With 3 recordings, 4 is refused and 3 becomes index 2. ParseArguments has ruled out 0,
        // so the subtraction below cannot wrap.
        if (*arguments.recording > file.recordings.size()) {
            err << "teskvarnol-viewer: " << arguments.file << " has no recording "
                << *arguments.recording << " (it has " << file.recordings.size() << ")\n";
            return kBadArguments;
        }
        chosen.push_back(*arguments.recording - 1);
    } else {
        // Every recording in file order: 3 of them give 0, 1, 2.
        chosen.resize(file.recordings.size());
        std::iota(chosen.begin(), chosen.end(), std::size_t{0});
    }
    // Uses file, chosen and read by reference, so it must run before this function returns. A date
    // from the file itself goes before the one given, and the stream's state after writing decides
    // the result.
    const StreamWriter writeCsv = [&](std::ostream& csv) {
        WriteCsv(csv, file, chosen, {},
                 read.parser->FirstDate() ? read.parser->FirstDate() : arguments.firstDate,
                 arguments.spreadsheet ? SpreadsheetFormOfLocale() : CsvForm{});
        return csv ? ExportResult::Written : ExportResult::Failed;
    };
    std::string reason;
    const ExportResult written = arguments.csvOut == kStandardOutput
                                     ? ExportStreamToStandardOutput(writeCsv, &reason)
                                     : ExportStreamTo(path, target, writeCsv, &reason);
    if (written != ExportResult::Written) {
        err << "teskvarnol-viewer: cannot write " << arguments.csvOut << ": " << reason << "\n";
        return kUnreadable;
    }
    return kDone;
}
