/*
 * Checks what the command line prints, writes and returns, for the most part by calling the parser
 * and RunCommand within the test's process and collecting the output in string streams. Where the
 * environment, a device, a pipe, memory use or a signal matters, the built program is started
 * instead and its status and output are read back. The main table writes paths as placeholders,
 * which the fixture swaps for real ones in the arguments and in the expected messages. The last
 * tests run a second program beside the viewer and expect the same answers under its own name.
 */
#include "commands/command_arguments.h"
#include "commands/command_help.h"
#include "commands/run_command.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/time_zone.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Chosen for its edges: a line before the first header, a first recording that passes midnight and
// goes below zero, and a second one without its end line. The trailing blanks and doubled carriage
// returns are part of the input and must not be tidied away.
const std::string kFileBytes = "old text\r\n"
                               "Time       t(C)        R(ohm)\r\r\n"
                               "23:59:59 +23.456    +1091.347\r\n"
                               "00:00:01 -0.002     +980.000 \r\n"
                               "end recording\r\r\n"
                               "Time       t(C)        R(ohm)\r\r\n"
                               "08:00:00 +1.000     +2.000   \r\n";

// The duration counts across midnight: 23:59:59 to 00:00:01 is 2 s, not a step back. The mean of
// the first recording is (23.456 - 0.002) / 2 = 11.727.
const std::string kSummary =
    "  #  start         duration          readings      min C      max C     mean C  ended\n"
    "  1  23:59:59.000  00:00:02.000             2     -0.002     23.456     11.727  yes\n"
    "  2  08:00:00.000  00:00:00.000             1      1.000      1.000      1.000  no\n";

// Two days of the logger's, the second with a line that is no row.
const std::string kDay1 = "time,celsius,ohms\r\n"
                          "2026-12-16T23:59:58.500+01:00,23.500,1091.234\r\n"
                          "2026-12-16T23:59:59.500+01:00,23.501,1091.238\r\n";
// Its first row comes one second after the last of kDay1, across midnight. The unknown line is the
// second of the file, and that is the number the complaint must give.
const std::string kDay2 = "time,celsius,ohms\r\n"
                          "garbage\r\n"
                          "2026-12-17T00:00:00.500+01:00,23.502,1091.242\r\n";

const std::string kCsvHeader = "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n";
// Elapsed time runs on past midnight, so the second row stands at 2.000 although its time of day
// is smaller. Fahrenheit is 1.8 times Celsius plus 32: -0.002 gives 31.9964, written as 31.996.
const std::string kFirstRows = "1,23:59:59.000,0.000,23.456,74.221,1091.347\r\n"
                               "1,00:00:01.000,2.000,-0.002,31.996,980.000\r\n";
const std::string kSecondRows = "2,08:00:00.000,0.000,1.000,33.800,2.000\r\n";

// Gives an empty string for a file that cannot be opened as well as for an empty one. The table
// leans on that: a case without an export compares the bytes of an absent out.csv with an empty
// string.
std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One command and what it must leave behind. The arguments and err may hold placeholders in angle
// brackets; out and csv are compared as they stand.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    // Expected in standard error; for the CSV cases, the bytes written to OUT.
    std::string err;
    std::string csv;
};

void PrintTo(const CommandCase& command, std::ostream* os) {
    *os << command.name;
}

// Lays out the same folder for each case: the input, two links to it, an empty folder and a folder
// of two days. These are five entries at the top level, and the test counts on that number, so a
// further entry made in the constructor changes the count expected there.
class CommandLine : public ::testing::TestWithParam<CommandCase> {
protected:
    CommandLine() {
        std::ofstream(Path("U_data.txt"), std::ios::binary) << kFileBytes;
        std::filesystem::create_directory(Path("folder"));
        // Both links lead to the same file as U_data.txt, so an export to one name while another
        // is read has to be recognised by the file behind the names, not by comparing paths.
        std::filesystem::create_symlink(Path("U_data.txt"), Path("link.txt"));
        std::filesystem::create_hard_link(Path("U_data.txt"), Path("hard.txt"));
        std::filesystem::create_directory(Path("days"));
        std::ofstream(Path("days/teskvarnol-2026-12-16.csv"), std::ios::binary) << kDay1;
        std::ofstream(Path("days/teskvarnol-2026-12-17.csv"), std::ios::binary) << kDay2;
    }
    std::string Path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    // <FILE>, <OUT>, <MISSING>, <DIR>, <NOWHERE>, <LINK>, <HARD>, <DAYS> and <DAY1>
    // stand for paths in the test's folder; <LINK> and <HARD> are a symbolic and a
    // hard link to <FILE>, <DAYS> a folder of the logger's daily files, <DAY1> the first.
    std::vector<std::string> Arguments() const {
        // A copy, since the parameter is constant. A placeholder is replaced only where it is the
        // whole argument; other arguments pass through untouched.
        std::vector<std::string> arguments = GetParam().arguments;
        for (std::string& argument : arguments) {
            if (argument == "<FILE>") {
                argument = Path("U_data.txt");
            } else if (argument == "<OUT>") {
                argument = Path("out.csv");
            } else if (argument == "<MISSING>") {
                argument = Path("missing.txt");
            } else if (argument == "<DIR>") {
                argument = Path("folder");
            } else if (argument == "<NOWHERE>") {
                argument = Path("no/such/folder/out.csv");
            } else if (argument == "<LINK>") {
                argument = Path("link.txt");
            } else if (argument == "<HARD>") {
                argument = Path("hard.txt");
            } else if (argument == "<DAYS>") {
                argument = Path("days");
            } else if (argument == "<DAY1>") {
                argument = Path("days/teskvarnol-2026-12-16.csv");
            }
        }
        return arguments;
    }
    // Unlike Arguments, finds the placeholders anywhere within the text and as often as they
    // occur: the one for the input stands twice in the complaint of CsvOverItsInput. The
    // placeholder for OUT is not in the list, so an expected message that names it would stay as
    // written.
    std::string WithPaths(std::string text) const {
        for (const auto& [name, path] :
             {std::pair{std::string("<FILE>"), Path("U_data.txt")},
              std::pair{std::string("<MISSING>"), Path("missing.txt")},
              std::pair{std::string("<DIR>"), Path("folder")},
              std::pair{std::string("<NOWHERE>"), Path("no/such/folder/out.csv")},
              std::pair{std::string("<LINK>"), Path("link.txt")},
              std::pair{std::string("<HARD>"), Path("hard.txt")},
              std::pair{std::string("<DAYS>"), Path("days")},
              std::pair{std::string("<DAY1>"), Path("days/teskvarnol-2026-12-16.csv")}}) {
            // The search goes on behind the path just put in, so inserted text is not searched
            // again and the loop ends whatever the path contains.
            for (std::size_t at = text.find(name); at != std::string::npos;
                 at = text.find(name, at + path.size())) {
                text.replace(at, name.size(), path);
            }
        }
        return text;
    }

    QTemporaryDir folder;
};

TEST_P(CommandLine, PrintsWritesAndExitsAsAsked) {
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments = Arguments();
    EXPECT_EQ(RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, out, err),
              GetParam().status);
    EXPECT_EQ(out.str(), GetParam().out);
    EXPECT_EQ(err.str(), WithPaths(GetParam().err));
    EXPECT_EQ(Bytes(Path("out.csv")), GetParam().csv);
    // The input must survive in each case, above all in those that name it, or a link to it, as
    // the export.
    EXPECT_EQ(Bytes(Path("U_data.txt")), kFileBytes);
    // Nothing is left behind but what was asked for.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path(""))) {
        ++files;
    }
    // The fixture makes five entries and out.csv is the sixth; a temporary file left by an export
    // that failed or was refused would raise the count.
    EXPECT_EQ(files, GetParam().csv.empty() ? 5U : 6U);
    EXPECT_EQ(Bytes(Path("days/teskvarnol-2026-12-16.csv")), kDay1);
}

// The first line of kFileBytes comes before a header and so belongs to no recording. It is
// reported but does not stop the command, which can print this and still return 0.
const std::string kProblems = "<FILE>:1: text outside a recording: old text\n";
// After a complaint: the forms of the command line and where to read more.
const std::string kUsage =
    "Usage: teskvarnol-viewer [--documents] [FILE]\n"
    "  or:  teskvarnol-viewer --summary [--date YYYY-MM-DD] [--] FILE\n"
    "  or:  teskvarnol-viewer --csv OUT [--spreadsheet] [--recording N] [--date YYYY-MM-DD] [--] "
    "FILE\n"
    "  or:  teskvarnol-viewer --xlsx OUT [--recording N] [--date YYYY-MM-DD] [--] FILE\n"
    "Try 'teskvarnol-viewer --help' for more information.\n";
// Taken from the function that makes the help, so the table checks when, on which stream and with
// which status the help appears, not its wording.
const std::string kHelp = HelpText(kViewerProgram);

// The status is 0 when the command was carried out, 1 when its input could not be read as
// recordings or the export not written, and 2 when the command as given is refused. Complaints
// about the command line itself end with kUsage; those about a recording that the file does not
// have, or an export over its own input, do not. The expected text also fixes the order of the
// checks: NoSuchRecording prints the file's problems first, as the file had to be read for it,
// while CsvOverItsInput prints none.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLine,
    ::testing::Values(
        CommandCase{"Summary", {"--summary", "<FILE>"}, 0, kSummary, kProblems, ""},
        CommandCase{"CsvOfAll",
                    {"--csv", "<OUT>", "<FILE>"},
                    0,
                    "",
                    kProblems,
                    kCsvHeader + kFirstRows + kSecondRows},
        CommandCase{"CsvOfOne",
                    {"--csv", "<OUT>", "--recording", "2", "<FILE>"},
                    0,
                    "",
                    kProblems,
                    kCsvHeader + kSecondRows},
        CommandCase{"Help", {"--help"}, 0, kHelp, "", ""},
        CommandCase{"ShortHelp", {"-h"}, 0, kHelp, "", ""},
        // Whichever comes first: the help asked for, or a problem.
        CommandCase{"HelpBeforeAProblem", {"--help", "--plot"}, 0, kHelp, "", ""},
        CommandCase{"HelpAfterAProblem",
                    {"--plot", "--help"},
                    2,
                    "",
                    "teskvarnol-viewer: unknown option --plot\n" + kUsage,
                    ""},
        CommandCase{"OptionAfterTheFile", {"<FILE>", "--summary"}, 0, kSummary, kProblems, ""},
        // The last of --csv and --summary chooses what is done.
        CommandCase{"SummaryAfterCsv",
                    {"--csv", "<OUT>", "--summary", "<FILE>"},
                    0,
                    kSummary,
                    kProblems,
                    ""},
        CommandCase{"CsvOverItsInput",
                    {"--csv", "<FILE>", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: <FILE> is the recording file <FILE>; the export would "
                    "overwrite it\n",
                    ""},
        CommandCase{"CsvOverItsInputThroughASymlink",
                    {"--csv", "<LINK>", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: <LINK> is the recording file <FILE>; the export would "
                    "overwrite it\n",
                    ""},
        CommandCase{"CsvOverItsInputThroughAHardLink",
                    {"--csv", "<FILE>", "<HARD>"},
                    2,
                    "",
                    "teskvarnol-viewer: <FILE> is the recording file <HARD>; the export would "
                    "overwrite it\n",
                    ""},
        CommandCase{"NoSuchRecording",
                    {"--recording", "3", "--csv", "<OUT>", "<FILE>"},
                    2,
                    "",
                    kProblems + "teskvarnol-viewer: <FILE> has no recording 3 (it has 2)\n",
                    ""},
        CommandCase{"MissingFile",
                    {"--summary", "<MISSING>"},
                    1,
                    "",
                    "teskvarnol-viewer: cannot read <MISSING>: No such file or directory\n",
                    ""},
        CommandCase{"AFolderWithoutDays",
                    {"--summary", "<DIR>"},
                    1,
                    "",
                    "teskvarnol-viewer: <DIR> holds no daily files of teskvarnol-logger\n",
                    ""},
        CommandCase{
            "SummaryOfDays",
            {"--summary", "<DAYS>"},
            0,
            "  #  start                    duration          readings      min C      max C     "
            "mean C  ended\n"
            "  1  2026-12-16 23:59:58.500  00:00:01.000             2     23.500     23.501     "
            "23.500  yes\n"
            "  2  2026-12-17 00:00:00.500  00:00:00.000             1     23.502     23.502     "
            "23.502  no\n",
            "<DAYS>/teskvarnol-2026-12-17.csv:2: unknown line: garbage\n",
            ""},
        CommandCase{"NoSuchDate",
                    {"--summary", "--date", "2026-02-30", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: --date needs a date, YYYY-MM-DD, not 2026-02-30\n" + kUsage,
                    ""},
        CommandCase{"SpreadsheetWithoutAnExport",
                    {"--summary", "--spreadsheet", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: --spreadsheet goes with --csv\n" + kUsage,
                    ""},
        CommandCase{"DateWithoutAnExport",
                    {"--date", "2026-12-16", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: --date goes with --summary, --csv or --xlsx\n" + kUsage,
                    ""},
        CommandCase{"CsvOfDaysWithTheirOwnTimestamps",
                    {"--csv", "<OUT>", "<DAYS>"},
                    0,
                    "",
                    "<DAYS>/teskvarnol-2026-12-17.csv:2: unknown line: garbage\n",
                    "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms,timestamp,unix_ms\r\n"
                    "1,23:59:58.500,0.000,23.500,74.300,1091.234,2026-12-16T23:59:58.500+01:00,"
                    "1797461998500\r\n"
                    "1,23:59:59.500,1.000,23.501,74.302,1091.238,2026-12-16T23:59:59.500+01:00,"
                    "1797461999500\r\n"
                    "2,00:00:00.500,0.000,23.502,74.304,1091.242,2026-12-17T00:00:00.500+01:00,"
                    "1797462000500\r\n"},
        CommandCase{"CsvOverADayItReads",
                    {"--csv", "<DAY1>", "<DAYS>"},
                    2,
                    "",
                    "teskvarnol-viewer: <DAY1> is the recording file <DAYS>; the export would "
                    "overwrite it\n",
                    ""},
        CommandCase{"UnwritableOut",
                    {"--csv", "<NOWHERE>", "<FILE>"},
                    1,
                    "",
                    kProblems +
                        "teskvarnol-viewer: cannot write <NOWHERE>: No such file or directory\n",
                    ""},
        CommandCase{"SummaryWithoutFile",
                    {"--summary"},
                    2,
                    "",
                    "teskvarnol-viewer: which file?\n" + kUsage,
                    ""},
        CommandCase{"CsvWithoutOut",
                    {"--csv"},
                    2,
                    "",
                    "teskvarnol-viewer: --csv needs the file to write\n" + kUsage,
                    ""},
        CommandCase{"RecordingZero",
                    {"--csv", "<OUT>", "--recording", "0", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: --recording needs a number from 1 on, not 0\n" + kUsage,
                    ""},
        CommandCase{"RecordingWithSummary",
                    {"--summary", "--recording", "1", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: --recording goes with --csv or --xlsx\n" + kUsage,
                    ""},
        CommandCase{"UnknownOption",
                    {"--plot", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: unknown option --plot\n" + kUsage,
                    ""},
        CommandCase{"UnknownSingleDashOption",
                    {"--summary", "-plot", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: unknown option -plot\n" + kUsage,
                    ""},
        CommandCase{"SwitchWithAValue",
                    {"--summary=yes", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: unknown option --summary=yes\n" + kUsage,
                    ""},
        CommandCase{"DateWithoutIt",
                    {"--summary", "<FILE>", "--date"},
                    2,
                    "",
                    "teskvarnol-viewer: --date needs a date, YYYY-MM-DD\n" + kUsage,
                    ""},
        CommandCase{"StandardInput",
                    {"--summary", "-"},
                    2,
                    "",
                    "teskvarnol-viewer: - (standard input) cannot be followed or read twice; name "
                    "a file\n" +
                        kUsage,
                    ""},
        CommandCase{"TwoFiles",
                    {"--summary", "<FILE>", "<FILE>"},
                    2,
                    "",
                    "teskvarnol-viewer: one file at a time\n" + kUsage,
                    ""}),
    [](const auto& info) { return info.param.name; });

// A disk that fills up during the export leaves the old file as it was, and no
// part of the new one.
TEST(CommandLineExport, AFailedWriteLeavesTheOldFile) {
    QTemporaryDir folder;
    const std::string file = folder.filePath("U_data.txt").toStdString();
    const std::string out = folder.filePath("out.csv").toStdString();
    std::ofstream(file, std::ios::binary) << kFileBytes;
    std::ofstream(out, std::ios::binary) << "old export\r\n";
    std::ostringstream output;
    std::ostringstream err;
    const std::vector<std::string> arguments{"--csv", out, file};
    {
        // The header has 57 bytes, so 67 leave room for only the start of the first row, which is
        // 45 bytes long, and the export cannot fit. The object lives to the end of this block, so
        // the limit is gone before the second run.
        const FileSizeLimit full(kCsvHeader.size() + 10);
        EXPECT_EQ(
            RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, output, err), 1);
    }
    EXPECT_EQ(Bytes(out), "old export\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path().toStdString()),
                            std::filesystem::directory_iterator()),
              2);
    // The same command goes through once the limit is gone, which shows that the limit made it
    // fail, and it replaces the old content in full.
    EXPECT_EQ(RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, output, err),
              0);
    EXPECT_EQ(Bytes(out), kCsvHeader + kFirstRows + kSecondRows);
}

// A script gives the date of a U_data.txt to get its timestamps, and -- before
// a file whose name starts with a dash.
TEST(CommandLineDate, GivesAReaderFileItsTimestamps) {
    // The file holds neither a date nor a zone, so the offset in the timestamps comes from the
    // local zone. It is set here to keep the expected +01:00 the same on each machine.
    const TimeZone zone("Europe/Berlin");
    QTemporaryDir folder;
    // The names have to be relative here: a full path starts with a slash, so the leading dash of
    // the file's name would not be put to the test.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    std::ofstream("-U_data.txt", std::ios::binary) << kFileBytes;
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments{"--csv",      "out.csv", "--date",
                                             "2026-12-16", "--",      "-U_data.txt"};
    EXPECT_EQ(RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, out, err), 0)
        << err.str();
    // The date given is that of the first reading. The clock falls from 23:59:59 to 00:00:01
    // within recording 1, so the day moves on to the 17th, and recording 2 at 08:00:00 stays on
    // that day. The last column agrees: 1797461999000 plus 2000 is 1797462001000.
    EXPECT_EQ(Bytes("out.csv"),
              "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms,timestamp,unix_ms\r\n"
              "1,23:59:59.000,0.000,23.456,74.221,1091.347,2026-12-16T23:59:59.000+01:00,"
              "1797461999000\r\n"
              "1,00:00:01.000,2.000,-0.002,31.996,980.000,2026-12-17T00:00:01.000+01:00,"
              "1797462001000\r\n"
              "2,08:00:00.000,0.000,1.000,33.800,2.000,2026-12-17T08:00:00.000+01:00,"
              "1797490800000\r\n");
    const std::vector<std::string> summary{"--summary", "--date", "2026-12-16", "--",
                                           "-U_data.txt"};
    std::ostringstream listed;
    EXPECT_EQ(RunCommand(ParseArguments(summary, kViewerProgram), kViewerProgram, listed, err), 0);
    EXPECT_NE(listed.str().find("  2  2026-12-17 08:00:00.000  "), std::string::npos)
        << listed.str();
}

// Under a German locale, --spreadsheet writes decimal commas and semicolons;
// without it the CSV stays as RFC 4180 has it, whatever the locale.
TEST(CommandLineProgram, WritesTheSpreadsheetFormOfTheLocale) {
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::ofstream(path.toStdString(), std::ios::binary) << kFileBytes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the rest of the inherited environment
    // cannot change the locale. The program runs as a process of its own so that it starts under
    // this environment and the test's own locale stays as it is.
    environment.insert("LC_ALL", "de_DE.UTF-8");
    for (const bool spreadsheet : {true, false}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        QStringList arguments{"--csv", "-", "--recording", "2", path};
        if (spreadsheet) {
            arguments.prepend("--spreadsheet");
        }
        program.start(VIEWER_PATH, arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
        // With decimal commas the measured values are expected in quotes, the number of the
        // recording without. The second pass runs under the same German environment and must still
        // give points and commas.
        EXPECT_EQ(program.readAllStandardOutput().toStdString(),
                  spreadsheet ? "recording;time_of_day;elapsed_s;celsius;fahrenheit;ohms\r\n"
                                "2;\"08:00:00,000\";\"0,000\";\"1,000\";\"33,800\";\"2,000\"\r\n"
                              : kCsvHeader + kSecondRows);
    }
}

// Targets that are not regular files are written straight through, never
// replaced: a device stays a device (as root, too, who could rename over it), a
// FIFO stays a FIFO, and - is standard output.
enum class Target { StandardOutput, Null, Full, Disk, Fifo, MissingFolder };

struct TargetCase {
    const char* name;
    Target target;
    int status;
    // What standard output, or a reader of the FIFO, gets.
    std::string received;
    // The end of standard error.
    std::string errorEnd;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ExportTarget, IsWrittenThroughAndKeepsItsKind) {
    const TargetCase& c = GetParam();
    QTemporaryDir folder;
    const std::string file = folder.filePath("U_data.txt").toStdString();
    std::ofstream(file, std::ios::binary) << kFileBytes;
    std::string out = "-";
    // Stays not_found for standard output and for the missing folder. The check at the end then
    // requires that nothing exists under that name, so an export to - must not make a file called
    // - either.
    std::filesystem::file_type kind = std::filesystem::file_type::not_found;
    if (c.target == Target::Null || c.target == Target::Full) {
        // The machine's own memory devices, made in the test's folder so that
        // /dev is never touched.
        out = folder.filePath(c.target == Target::Null ? "null" : "full").toStdString();
        // On Linux, character device 1:3 is /dev/null and 1:7 is /dev/full, which fails each write
        // for want of space. Making a device node needs a privilege that an ordinary user lacks,
        // so without it the case is skipped and not failed.
        if (mknod(out.c_str(), S_IFCHR | 0666, makedev(1, c.target == Target::Null ? 3 : 7)) != 0) {
            GTEST_SKIP() << "no right to make a device here: " << std::strerror(errno);
        }
        kind = std::filesystem::file_type::character;
    } else if (c.target == Target::Disk) {
        // A loop device's number far above those in use: were it written to,
        // there would be no disk behind it.
        out = folder.filePath("disk").toStdString();
        if (mknod(out.c_str(), S_IFBLK | 0600, makedev(7, 250)) != 0) {
            GTEST_SKIP() << "no right to make a device here: " << std::strerror(errno);
        }
        kind = std::filesystem::file_type::block;
    } else if (c.target == Target::Fifo) {
        out = folder.filePath("fifo").toStdString();
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        kind = std::filesystem::file_type::fifo;
    } else if (c.target == Target::MissingFolder) {
        out = folder.filePath("no/such/folder/out.csv").toStdString();
    }
    QProcess program;
    program.start(VIEWER_PATH,
                  {"--csv", QString::fromStdString(out), QString::fromStdString(file)});
    ASSERT_TRUE(program.waitForStarted());
    std::string received;
    if (c.target == Target::Fifo) {
        // Read before waiting for the program to end: opening a FIFO for writing normally waits
        // for a reader, so the two would otherwise wait for each other. The read ends when the
        // writer closes its end.
        std::ifstream fifo(out, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(fifo), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), c.status);
    if (c.target == Target::StandardOutput) {
        received = program.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(received, c.received);
    EXPECT_TRUE(program.readAllStandardError().toStdString().ends_with(c.errorEnd));
    std::error_code error;
    // Takes an error_code, so a path that does not exist gives not_found and no exception. A
    // device or FIFO replaced by a renamed file would show up here as a regular file.
    EXPECT_EQ(std::filesystem::symlink_status(out, error).type(), kind);
    // Nothing beside it: no temporary file left, none renamed.
    const auto entries =
        std::distance(std::filesystem::directory_iterator(folder.path().toStdString()),
                      std::filesystem::directory_iterator());
    // One entry is the input alone; two are the input and the target made above.
    EXPECT_EQ(entries, kind == std::filesystem::file_type::not_found ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExportTarget,
    ::testing::Values(
        TargetCase{"StandardOutput", Target::StandardOutput, 0,
                   kCsvHeader + kFirstRows + kSecondRows, ""},
        TargetCase{"NullDevice", Target::Null, 0, "", ""},
        TargetCase{"FullDevice", Target::Full, 1, "", ": No space left on device\n"},
        TargetCase{"Disk", Target::Disk, 1, "", ": a disk (block device) is not written to\n"},
        TargetCase{"Fifo", Target::Fifo, 0, kCsvHeader + kFirstRows + kSecondRows, ""},
        TargetCase{"MissingFolder", Target::MissingFolder, 1, "", ": No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineProgram, SummarisesWithoutADisplay) {
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::ofstream(path.toStdString(), std::ios::binary) << kFileBytes;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // This one goes too, since a test run may set it to a platform that needs no display, and a
    // program that wrongly set up a window would then start all the same.
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(VIEWER_PATH, {"--summary", path});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), kSummary);
    EXPECT_EQ(program.readAllStandardError().toStdString(),
              path.toStdString() + ":1: text outside a recording: old text\n");

    // A QProcess can be started again once it has finished, and it keeps its environment, so the
    // complaint about a missing file name is tried without a display, too.
    program.start(VIEWER_PATH, {"--summary"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);
}

// Looks for the VmRSS line in the process's status under /proc, such as "VmRSS:  1234 kB". The six
// characters of the label are cut off, and stol skips the blanks and stops at the unit, giving
// 1234. Returns -1 when the file cannot be read or has no such line, as for a process that has
// ended.
long ResidentKiB(qint64 process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// One endless input. The first entry of writer is the program to start and the others are its
// arguments; an empty list selects /dev/zero.
struct EndlessCase {
    const char* name;
    // Feeds the stream through standard input; none with /dev/zero.
    QStringList writer;
};

void PrintTo(const EndlessCase& endless, std::ostream* os) {
    *os << endless.name;
}

class EndlessStream : public ::testing::TestWithParam<EndlessCase> {};

// A summary of a stream without end keeps its memory where it is, and an
// interrupt stops it. The RSS is measured after a first stretch, when the
// allocator and AddressSanitizer have settled, and again a stretch later:
// holding what arrives would grow it by megabytes a second.
TEST_P(EndlessStream, IsSummarisedInBoundedMemory) {
    const bool piped = !GetParam().writer.isEmpty();
    QProcess writer;
    QProcess program;
    if (piped) {
        // Set before either process starts, as the pipe is made when they are started. The
        // writer's output then goes straight to the program and does not pass through the test.
        writer.setStandardOutputProcess(&program);
        writer.start(GetParam().writer.front(), GetParam().writer.mid(1));
        ASSERT_TRUE(writer.waitForStarted(20000));
    }
    // Standard input goes in by its path, as the command line refuses - for a summary. /dev/zero
    // yields zero bytes without a line feed, so it is one line that never ends.
    program.start(VIEWER_PATH, {"--summary", piped ? "/dev/stdin" : "/dev/zero"});
    ASSERT_TRUE(program.waitForStarted(20000));
    QTest::qWait(1500);
    const long before = ResidentKiB(program.processId());
    QTest::qWait(1500);
    const long after = ResidentKiB(program.processId());
    // ResidentKiB gives -1 for a process it cannot read, and the difference of two such values
    // would pass the next check.
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 4096) << before << " KiB, then " << after << " KiB";
    // Still reading: it neither ended nor stopped at the stream.
    ASSERT_EQ(program.state(), QProcess::Running);
    if (piped) {
        EXPECT_EQ(writer.state(), QProcess::Running);
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(20000));
    // QProcess reports a process ended by a signal as CrashExit, so this is the expected end after
    // SIGINT, not a failure.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    if (piped) {
        // With the program gone the pipe has no reader left, so the writer ends at its next write.
        ASSERT_TRUE(writer.waitForFinished(20000));
    }
}

// Recordings of one reading each: without the rows written and forgotten as
// the recordings complete, they pile up.
const QString kBlock = QString::fromLatin1("Time       t(C)        R(ohm)\r\r\n"
                                           "12:00:00 +23.456    +1091.347\r\n"
                                           "end recording\r\r");

// The command yes adds a line feed to what it repeats: kBlock ends in two carriage returns and its
// last line is complete only with that, and so is the reading of the last case, which ends in one.
// There the shell prints the header once and then turns into yes through exec, so the process that
// the test started is the one that goes on writing.
INSTANTIATE_TEST_SUITE_P(
    CommandLineProgram, EndlessStream,
    ::testing::Values(EndlessCase{"OneLineWithoutEnd", {}},
                      EndlessCase{"RecordingAfterRecording", {"yes", kBlock}},
                      EndlessCase{"ReadingAfterReading",
                                  {"sh", "-c",
                                   "printf 'Time       t(C)        R(ohm)\\r\\r\\n'; "
                                   "exec yes '12:00:00 +23.456    +1091.347\r'"}}),
    [](const ::testing::TestParamInfo<EndlessCase>& info) { return info.param.name; });

} // namespace

namespace {

struct Said {
    int status = 0;
    std::string out;
    std::string err;
};

Said RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // give.
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Both programs put their own name into their messages; swapping it lets the rest be compared byte
// for byte. The search goes on behind the new name, so a replacement is not searched again.
std::string WithName(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class SharedCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

// The summaries' own tool, which needs no display stack, answers every command
// as the viewer does, but for its name.
TEST_P(SharedCommandLine, TheToolSaysWhatTheViewerSays) {
    QTemporaryDir folder;
    std::ofstream(folder.filePath("U_data.txt").toStdString(), std::ios::binary) << kFileBytes;
    QStringList arguments;
    for (const std::string& argument : GetParam()) {
        arguments << (argument == "<FILE>" ? folder.filePath("U_data.txt")
                                           : QString::fromStdString(argument));
    }
    const Said viewer = RunProgram(VIEWER_PATH, arguments);
    const Said tool = RunProgram(RECORDINGS_PATH, arguments);
    EXPECT_EQ(tool.status, viewer.status);
    EXPECT_EQ(tool.out, WithName(viewer.out, "teskvarnol-viewer", "teskvarnol-recordings"));
    EXPECT_EQ(tool.err, WithName(viewer.err, "teskvarnol-viewer", "teskvarnol-recordings"));
}

// The export over its own input is a refusal, where message and status must agree as well. The
// parameters carry no label, so the tests are named by their position: Case0, Case1 and so on.
INSTANTIATE_TEST_SUITE_P(
    CommandLineProgram, SharedCommandLine,
    ::testing::Values(std::vector<std::string>{"--summary", "<FILE>"},
                      std::vector<std::string>{"--csv", "-", "--date", "2026-12-16", "<FILE>"},
                      std::vector<std::string>{"--csv", "-", "--recording", "2", "<FILE>"},
                      std::vector<std::string>{"--xlsx", "<FILE>", "<FILE>"},
                      std::vector<std::string>{"--version"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --help names every option that the command line takes, and --version says
// the version; neither needs a display. The tool has no window, so neither a
// file alone nor --documents.
TEST(CommandLineProgram, HelpNamesEveryOptionAndVersionSaysTheVersion) {
    for (const auto& [program, name] :
         {std::pair{QString(VIEWER_PATH), "teskvarnol-viewer"},
          std::pair{QString(RECORDINGS_PATH), "teskvarnol-recordings"}}) {
        const Said help = RunProgram(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        const bool window = std::string(name) == "teskvarnol-viewer";
        for (const std::string option :
             {"--summary", "--csv OUT", "--xlsx OUT", "--spreadsheet", "--recording N",
              "--date YYYY-MM-DD", "-h, --help", "--version", "--documents"}) {
            // Compares found with wanted, so it fails both ways: for an option missing from the
            // help, and for --documents named by the program that has no window. Two blanks before
            // and one after pick out the option's own entry; the usage forms have a single blank
            // or a bracket before an option.
            EXPECT_EQ(help.out.find("  " + option + " ") != std::string::npos,
                      window || option != "--documents")
                << name << " " << option << "\n"
                << help.out;
        }
        EXPECT_EQ(RunProgram(program, {"--version"}).out,
                  std::string(name) + " " PROGRAM_VERSION "\n");
    }
    // No such file is made, and the complaint is not about that: what is reported is that a file
    // alone does not say what to do.
    EXPECT_EQ(RunProgram(RECORDINGS_PATH, {"U_data.txt"}).err,
              "teskvarnol-recordings: say what to do: --summary, --csv OUT or --xlsx OUT\n" +
                  UsageText(kRecordingsProgram) +
                  "Try 'teskvarnol-recordings --help' for more information.\n");
    EXPECT_TRUE(RunProgram(RECORDINGS_PATH, {"--documents"})
                    .err.starts_with("teskvarnol-recordings: unknown option --documents\n"));
}

} // namespace
