/*
 * Runs the logger as a child process and judges it from outside, by its exit code, its standard
 * error and the CSV files it leaves. The tests share one pattern: start the program through the
 * fixture, poll until enough rows are on disk, then signal, kill or rival it and look at what
 * remains. Polling comes first because the child needs time to find the instrument and write. Two
 * parameterised suites cover clean ends by signal and starts that must fail; the fixture gives
 * each test a fresh folder and process.
 */
#include "logger_program.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>

// The logger as a program, with the simulated instrument as its driver library
// on the loader's path that ctest sets.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The mask can only be read by setting it, so it is set to 0 and put straight back. In between,
// the whole test process has no mask, so nothing may create files at the same time.
fs::perms Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<fs::perms>(mask);
}

class LoggerEndsCleanly : public LoggerProgram, public ::testing::WithParamInterface<int> {};

// Waiting for three rows makes the signal land while logging is under way. A process that dies of
// the signal itself reports CrashExit, so NormalExit with code 0 shows that the logger handled it
// and left on its own.
TEST_P(LoggerEndsCleanly, OnTheSignalWithEveryRowWhole) {
    StartLogging();
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 3); })) << FileText(Today());
    Signal(GetParam());
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    EXPECT_EQ(m_logger.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_logger.exitCode(), 0) << m_logger.readAllStandardError().toStdString();
    const std::string text = FileText(Today());
    EXPECT_TRUE(text.starts_with("time,celsius,ohms\r\n"));
    EXPECT_TRUE(text.ends_with("\r\n"));
    const auto lines = CsvLines(Today());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(IsWholeRow(lines[i])) << lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, LoggerEndsCleanly, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             // The text becomes part of the test's name, where GoogleTest takes
                             // only letters, digits and underscores.
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST_F(LoggerProgram, OpensANewFileOnSighupAfterTheOldOneWasRenamed) {
    StartLogging();
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 2); }));
    const fs::path rotated = InstrumentFolder() / "rotated.csv";
    // An open file follows its inode through a rename, so rows go on into rotated.csv until the
    // logger opens the dated path anew.
    fs::rename(Today(), rotated);
    Signal(SIGHUP);
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 2); })) << FileText(Today());
    const std::string rotatedText = FileText(rotated);
    // Half a second spans two readings at 0.2 s, enough for a logger still writing to the old file
    // to show itself.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(FileText(rotated), rotatedText);
    EXPECT_TRUE(FileText(Today()).starts_with("time,celsius,ohms\r\n"));
    EXPECT_EQ(m_logger.state(), QProcess::Running);
}

TEST_F(LoggerProgram, LosesNoRowAlreadyWrittenWhenKilled) {
    StartLogging();
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 3); }));
    // Rows may still arrive between this copy and the kill, hence the check for a common start
    // below and not for equality.
    const std::string written = FileText(Today());
    // This sends SIGKILL, which cannot be caught: a row still held in the logger's own buffers
    // would be lost.
    m_logger.kill();
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    const std::string left = FileText(Today());
    EXPECT_TRUE(left.starts_with(written));
    EXPECT_TRUE(left.ends_with("\r\n"));
    const auto lines = CsvLines(Today());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(IsWholeRow(lines[i])) << lines[i];
    }
}

TEST_F(LoggerProgram, GivesEachMessageItsPriorityWhenTheJournalReadsIt) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // systemd sets this variable for a service whose output goes to the journal. The numbers in
    // angle brackets are syslog levels: 6 is information, 5 a notice, 3 an error.
    environment.insert("JOURNAL_STREAM", "8:12345");
    m_logger.setProcessEnvironment(environment);
    StartLogging();
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 1); }));
    Signal(SIGTERM);
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    const std::string said = m_logger.readAllStandardError().toStdString();
    EXPECT_NE(said.find("<6>driver library "), std::string::npos) << said;
    EXPECT_NE(said.find("\n<5>TV000001: reading every 0.2 s\n"), std::string::npos) << said;

    // The same QProcess may start again once its first run has finished, and it keeps the
    // environment set above, so the prefix is expected here too.
    m_logger.start(LOGGER_PATH,
                   {"--data-dir", QString::fromStdString((Folder() / "no" / "such").string())});
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    EXPECT_TRUE(
        m_logger.readAllStandardError().contains("\n<3>cannot write rows in the data folder"));
}

// A missing data folder is made at start as the instruments' folders are made
// in it: with the permissions of the folder it is in, less the umask.
TEST_F(LoggerProgram, MakesAMissingDataFolderWithItsParentsPermissions) {
    // 0750 tells inheritance from a default: with a umask of 022, a folder made with plain 0777
    // would end as 0755, an inherited one as 0750.
    fs::permissions(Folder(), fs::perms(0750));
    const fs::path data = Folder() / "data";
    Start({"--data-dir", QString::fromStdString(data.string()), "--interval", "0.2"});
    // Spelled out because Today() looks directly under Folder(), while the data folder here is one
    // level deeper.
    const fs::path today =
        data / "TV000001" / ("teskvarnol-" + LocalDate(std::chrono::system_clock::now()) + ".csv");
    ASSERT_TRUE(Eventually([&] { return HasRows(today, 1); }))
        << m_logger.readAllStandardError().toStdString();
    EXPECT_EQ(fs::status(data).permissions(), fs::perms(0750) & ~Umask());
    EXPECT_EQ(fs::status(data / "TV000001").permissions(), fs::perms(0750) & ~Umask());
}

TEST_F(LoggerProgram, ASecondLoggerOnTheSameFolderIsRefusedNamingTheFirst) {
    StartLogging();
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 2); }));
    QProcess second;
    // A QProcess of its own, since m_logger must keep running and hold the folder.
    second.start(LOGGER_PATH, {"--data-dir", m_folder.path(), "--interval", "0.2"});
    ASSERT_TRUE(second.waitForFinished(10000));
    const std::string said = second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 1) << said;
    EXPECT_NE(said.find("cannot write rows in the data folder: " + Folder().string() +
                        " is logged by another logger, process " +
                        std::to_string(m_logger.processId()) + " (teskvarnol-logger)"),
              std::string::npos)
        << said;
    // The first's rows alone, one after the other.
    const std::size_t rows = RowCount(Today());
    // Counted after the second logger has ended, so the comparison also covers rows the first
    // wrote after the refusal.
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), rows + 3); }));
    const auto lines = CsvLines(Today());
    // Starts at 2, the first row that has another row before it. The leading 23 characters belong
    // to the time column and are compared as text; strictly less means a repeated time fails as
    // well.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_LT(lines[i - 1].substr(0, 23), lines[i].substr(0, 23)) << lines[i];
    }
}

// A start that cannot work: exit status 1 and a message that says why.
struct StartUpCase {
    // Serves as the test's name suffix, so it must be unique within the suite.
    const char* name;
    // A function, because the folder is known only once the test runs; it may also put files there
    // first.
    std::function<QStringList(const fs::path& folder)> arguments;
    // A part of the expected message, in which FOLDER stands for the test's folder.
    const char* said;
    // Null leaves the inherited library path; otherwise this replaces it entirely.
    const char* libraryPath = nullptr;
};

class LoggerStartUp : public LoggerProgram, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(LoggerStartUp, EndsWithStatusOneSayingWhy) {
    // The environment must be set before Start(), as a running process no longer takes it over.
    if (GetParam().libraryPath != nullptr) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", GetParam().libraryPath);
        m_logger.setProcessEnvironment(environment);
    }
    Start(GetParam().arguments(Folder()));
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    const std::string said = m_logger.readAllStandardError().toStdString();
    EXPECT_EQ(m_logger.exitCode(), 1) << said;
    // A start that fails leaves no file of rows behind.
    for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
        EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
    }
    // With the folder /tmp/a, "FOLDER/file: Not a directory" becomes "/tmp/a/file: Not a
    // directory".
    const std::string expected =
        std::regex_replace(GetParam().said, std::regex("FOLDER"), Folder().string());
    EXPECT_NE(said.find(expected), std::string::npos) << said;
}

QString Text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoggerStartUp,
    ::testing::Values(
        StartUpCase{"FolderAndItsParentMissing",
                    [](const fs::path& folder) {
                        // Two levels are missing here; a data folder is made only when its parent
                        // exists.
                        return QStringList{"--data-dir", Text(folder / "missing" / "deeper")};
                    },
                    "FOLDER/missing/deeper: No such file or directory"},
        StartUpCase{"FolderIsAFile",
                    [](const fs::path& folder) {
                        // The temporary stream closes at the end of the statement, so the file
                        // exists before the logger starts.
                        std::ofstream(folder / "file") << "x";
                        return QStringList{"--data-dir", Text(folder / "file")};
                    },
                    "FOLDER/file: Not a directory"},
        StartUpCase{"FolderIsALinkToAFile",
                    [](const fs::path& folder) {
                        std::ofstream(folder / "file") << "x";
                        // The message must name the link as given, not the file it leads to.
                        fs::create_symlink(folder / "file", folder / "link");
                        return QStringList{"--data-dir", Text(folder / "link")};
                    },
                    "FOLDER/link: Not a directory"},
        StartUpCase{"SerialThatCannotNameAFolder",
                    [](const fs::path& folder) {
                        // Serial numbers name folders inside the data folder, and this one would
                        // lead out of it.
                        return QStringList{"--data-dir", Text(folder), "--serial", "../TV1"};
                    },
                    "not a valid value for --serial: \"../TV1\""},
        StartUpCase{"IntervalOfOneInstrumentTooShort",
                    [](const fs::path& folder) {
                        return QStringList{"--data-dir", Text(folder), "--interval", "TV1=0.1"};
                    },
                    "--interval TV1=0.1 is shorter than the instrument can keep"},
        StartUpCase{"IntervalZero",
                    [](const fs::path& folder) {
                        // Zero is refused as a value, with another message than a valid interval
                        // that is too short.
                        return QStringList{"--data-dir", Text(folder), "--interval", "0"};
                    },
                    "not a valid value for --interval: \"0\""},
        StartUpCase{"IntervalShorterThanTheInstrumentKeeps",
                    [](const fs::path& folder) {
                        return QStringList{"--data-dir", Text(folder), "--interval", "0.15"};
                    },
                    "--interval 0.15 is shorter than the instrument can keep: the shortest is "
                    "0.2 s"},
        StartUpCase{"ValueJoinedByEquals",
                    [](const fs::path& folder) {
                        // One single argument: the error names the bare path only if the value was
                        // split off at the equals sign.
                        return QStringList{"--data-dir=" + Text(folder / "missing" / "deeper")};
                    },
                    "FOLDER/missing/deeper: No such file or directory"},
        StartUpCase{"IntervalJoinedByEquals",
                    [](const fs::path& folder) {
                        return QStringList{"--data-dir", Text(folder), "--interval=0.15"};
                    },
                    "--interval 0.15 is shorter than the instrument can keep: the shortest is "
                    "0.2 s"},
        StartUpCase{"EveryNotANumber",
                    [](const fs::path& folder) {
                        // The leading 2 must not be enough; the whole text has to be a number.
                        return QStringList{"--data-dir", Text(folder), "--every", "2x"};
                    },
                    "not a valid value for --every: \"2x\""},
        StartUpCase{"NoDriverLibrary",
                    [](const fs::path& folder) {
                        // The arguments are fine here; the start fails because the loader is sent
                        // to a folder without the library.
                        return QStringList{"--data-dir", Text(folder)};
                    },
                    "cannot load the driver library: libftd2xx.so", "/nonexistent"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
