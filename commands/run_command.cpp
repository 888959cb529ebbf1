#include "commands/run_command.h"

#include "commands/command_help.h"
#include "commands/recording_export.h"
#include "platform/argument_path.h"
#include "recording/csv_export.h"
#include "recording/file_reading.h"
#include "recording/recording_summary.h"
#include "recording/summary_table.h"

#include <filesystem>
#include <numeric>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kUnreadable = 1;
constexpr int kBadArguments = 2;

// What a command says on standard error, after the program's name.
class Complaint {
public:
    Complaint(const CommandProgram& program, std::ostream& err) : m_program(program), m_err(err) {}

    std::ostream& operator()() { return m_err << m_program.name << ": "; }

private:
    const CommandProgram& m_program;
    std::ostream& m_err;
};

// A folder that the logger has not written to: nothing to show, and worth saying.
bool IsFolderWithoutDays(const FileRead& read, const std::string& path, Complaint& complain) {
    std::error_code notAFolder;
    if (!read.files.empty() || !std::filesystem::is_directory(PathOfArgument(path), notAFolder)) {
        return false;
    }
    complain() << path << " holds no daily files of teskvarnol-logger\n";
    return true;
}

// Rows are written as recordings complete and then forgotten, so that a stream
// without end (a pipe, a device) is summarised in a fixed amount of memory. Those
// of the logger's files, which carry their dates, come once they are all read.
int RunSummary(const std::string& path, std::optional<std::int64_t> givenDate, std::ostream& out,
               std::ostream& err, Complaint& complain) {
    bool titled = false;
    std::optional<std::int64_t> firstDate = givenDate;
    const auto title = [&] {
        if (!titled) {
            WriteSummaryTitle(out, firstDate.has_value());
            titled = true;
        }
    };
    const RecordingParser::RecordingDone row = [&](std::size_t number, const Recording& recording,
                                                   const RecordingTotals& totals) {
        title();
        WriteSummaryRow(out, number, Summarise(recording, totals), firstDate);
    };
    FileRead read = ReadRecordingTotals(PathOfArgument(path), row, givenDate);
    if (!read.parser) {
        complain() << "cannot read " << path << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, path, complain)) {
        return kUnreadable;
    }
    // The rows' own dates, where they have them, over the one given.
    if (read.parser->FirstDate()) {
        firstDate = read.parser->FirstDate();
    }
    read.parser->DropRecordings(row, true);
    title();
    WriteProblems(err, path, read.parser->File());
    return kDone;
}

int RunExport(const CommandArguments& arguments, std::ostream& err, Complaint& complain) {
    const std::filesystem::path source = PathOfArgument(arguments.file);
    const std::filesystem::path target = PathOfArgument(arguments.out);
    if (arguments.out != kStandardOutput && IsSameFile(source, target)) {
        complain() << arguments.out << " is the recording file " << arguments.file
                   << "; the export would overwrite it\n";
        return kBadArguments;
    }
    FileRead read = ReadRecordingFile(source);
    if (!read.parser) {
        complain() << "cannot read " << arguments.file << ": " << read.error << "\n";
        return kUnreadable;
    }
    if (IsFolderWithoutDays(read, arguments.file, complain)) {
        return kUnreadable;
    }
    read.parser->Finish();
    const RecordingFile& file = read.parser->File();
    WriteProblems(err, arguments.file, file);
    std::vector<std::size_t> chosen;
    if (arguments.recording) {
        if (*arguments.recording > file.recordings.size()) {
            complain() << arguments.file << " has no recording " << *arguments.recording
                       << " (it has " << file.recordings.size() << ")\n";
            return kBadArguments;
        }
        chosen.push_back(*arguments.recording - 1);
    } else {
        chosen.resize(file.recordings.size());
        std::iota(chosen.begin(), chosen.end(), std::size_t{0});
    }
    const std::optional<std::int64_t> firstDate =
        read.parser->FirstDate() ? read.parser->FirstDate() : arguments.firstDate;
    std::string reason;
    ExportResult written = ExportResult::Failed;
    // Parsed only where workbooks are made.
    if constexpr (kMakesWorkbooks) {
        if (arguments.mode == CommandArguments::Mode::Workbook) {
            const std::vector<ReadingRun> runs = WholeRecordings(file, chosen);
            written = ExportWorkbook(source, target, file, runs, {}, firstDate, &reason);
        }
    }
    if (arguments.mode == CommandArguments::Mode::Csv) {
        written = ExportTo(
            source, target,
            [&](std::ostream& csv) {
                WriteCsv(csv, file, chosen, {}, firstDate,
                         arguments.spreadsheet ? SpreadsheetFormOfLocale() : CsvForm{});
                return csv ? ExportResult::Written : ExportResult::Failed;
            },
            &reason);
    }
    if (written != ExportResult::Written) {
        complain() << "cannot write " << arguments.out << ": " << reason << "\n";
        return kUnreadable;
    }
    return kDone;
}

} // namespace

int RunCommand(const CommandArguments& arguments, const CommandProgram& program, std::ostream& out,
               std::ostream& err) {
    Complaint complain(program, err);
    switch (arguments.mode) {
    case CommandArguments::Mode::Help:
        out << HelpText(program);
        return kDone;
    case CommandArguments::Mode::Version:
        out << VersionText(program);
        return kDone;
    case CommandArguments::Mode::Window:
    case CommandArguments::Mode::Bad:
        complain() << (arguments.error.empty()
                           ? (kMakesWorkbooks ? "say what to do: --summary, --csv OUT or --xlsx OUT"
                                              : "say what to do: --summary or --csv OUT")
                           : arguments.error)
                   << "\n"
                   << UsageText(program) << "Try '" << program.name
                   << " --help' for more information.\n";
        return kBadArguments;
    case CommandArguments::Mode::Summary:
        return RunSummary(arguments.file, arguments.firstDate, out, err, complain);
    case CommandArguments::Mode::Csv:
    case CommandArguments::Mode::Workbook:
        break;
    }
    return RunExport(arguments, err, complain);
}
