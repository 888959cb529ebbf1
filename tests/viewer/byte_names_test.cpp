/*
 * Drives the viewer's command line and its window with files and folders whose names are not
 * UTF-8, and checks that the bytes reach the file system and the messages unchanged. Each test
 * runs once for each name listed at the end, in a temporary folder of its own. The command-line
 * tests call RunCommand within the test's process and compare what it prints; the window tests
 * wait for a load, write more data and wait for the window's source to report it.
 */
#include "commands/command_arguments.h"
#include "commands/run_command.h"
#include "viewer/viewer_window.h"

#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>

namespace {

// File names are bytes, which need not be UTF-8; these do not decode, and Qt's
// strings would hand back other bytes for them.
struct ByteName {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and uses it in its reports, which then show
// the plain label and not the raw bytes.
void PrintTo(const ByteName& name, std::ostream* os) {
    *os << name.name;
}

const std::string kFileBytes = "Time       t(C)        R(ohm)\r\r\n"
                               "12:00:00 +23.456    +1091.347\r\n"
                               "12:00:01 +23.457    +1091.351\r\n";

// The exact mean is 23.4565, which the table shows as 23.456. The recording has no closing line,
// hence the "no" under ended.
const std::string kSummary =
    "  #  start         duration          readings      min C      max C     mean C  ended\n"
    "  1  12:00:00.000  00:00:01.000             2     23.456     23.457     23.456  no\n";

const std::string kCsv = "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n"
                         "1,12:00:00.000,0.000,23.456,74.221,1091.347\r\n"
                         "1,12:00:01.000,1.000,23.457,74.223,1091.351\r\n";

const std::string kDayHeader = "time,celsius,ohms\r\n";

// The day goes in without padding, so it must have two digits to give a valid date.
std::string Row(int day) {
    return "2026-12-" + std::to_string(day) + "T12:00:00.500+01:00,23.500,1091.234\r\n";
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The entries of the folder, by their bytes.
std::set<std::string> Entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().native());
    }
    return names;
}

class ByteNames : public ::testing::TestWithParam<ByteName> {
protected:
    std::filesystem::path In(const std::string& name) const { return root / name; }
    const std::string& Name() const { return GetParam().bytes; }

    int Run(const std::vector<std::string>& arguments) {
        // Emptied first, so that a test can run several commands and check the output of the last
        // one alone.
        out.str({});
        err.str({});
        return RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, out, err);
    }

    QTemporaryDir folder;
    // Initialised from folder, so it must stay declared after it. Only the temporary folder's own
    // path passes through a QString; the names are joined to it as bytes.
    const std::filesystem::path root = folder.path().toStdString();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_P(ByteNames, AreSummarisedAndExportedToOnTheCommandLine) {
    const std::filesystem::path file = In("U_" + Name());
    std::ofstream(file, std::ios::binary) << kFileBytes;
    EXPECT_EQ(Run({"--summary", file}), 0) << err.str();
    EXPECT_EQ(out.str(), kSummary);

    const std::filesystem::path csv = In("out_" + Name() + ".csv");
    EXPECT_EQ(Run({"--csv", csv, "--", file}), 0) << err.str();
    EXPECT_EQ(Bytes(csv), kCsv);
    // Both names must be there byte for byte and nothing else: a name converted on the way would
    // show up as a different entry.
    EXPECT_EQ(Entries(root), (std::set<std::string>{file.filename(), csv.filename()}));

    // Told apart from its own input by its bytes, too.
    EXPECT_EQ(Run({"--csv", file, file}), 2);
    EXPECT_EQ(err.str(), "teskvarnol-viewer: " + file.native() + " is the recording file " +
                             file.native() + "; the export would overwrite it\n");
    EXPECT_EQ(Bytes(file), kFileBytes);
}

// A folder of days so named, holding an entry so named beside its days.
TEST_P(ByteNames, NameAFolderOfDaysAndAreLeftOutOfIt) {
    const std::filesystem::path days = In("days_" + Name());
    std::filesystem::create_directory(days);
    std::ofstream(days / "teskvarnol-2026-12-16.csv", std::ios::binary) << kDayHeader + Row(16);
    std::ofstream(days / "teskvarnol-2026-12-17.csv", std::ios::binary) << kDayHeader + Row(17);
    std::ofstream(days / Name(), std::ios::binary) << "not a day\n";
    EXPECT_EQ(Run({"--summary", days}), 0) << err.str();
    EXPECT_NE(out.str().find("  2  2026-12-17 12:00:00.500  "), std::string::npos) << out.str();
    // Reading the stray entry as a day would bring a complaint about its text, so silence shows
    // that it was passed over.
    EXPECT_EQ(err.str(), "");
}

// From the command line into the window, and followed as it grows.
TEST_P(ByteNames, AreOpenedAndFollowedInTheWindow) {
    const std::filesystem::path file = In("U_" + Name());
    std::ofstream(file, std::ios::binary) << kFileBytes;
    const std::vector<std::string> arguments{file};
    const CommandArguments parsed = ParseArguments(arguments, kViewerProgram);
    ASSERT_EQ(parsed.mode, CommandArguments::Mode::Window);
    ViewerWindow window;
    // The spy must exist before Open, for it records only signals sent after it is connected.
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(parsed.file);
    EXPECT_EQ(window.statusBar()->currentMessage(), "");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(window.Source()->File().readings.size(), 2U);
    EXPECT_EQ(window.Recordings()->rowCount(), 1);

    QSignalSpy grown(window.Source(), &RecordingSource::grown);
    // The stream is a temporary, closed at the end of the statement, so the line is in the file
    // before the wait begins.
    std::ofstream(file, std::ios::binary | std::ios::app) << "12:00:02 +23.458    +1091.355\r\n";
    ASSERT_TRUE(grown.wait(3000));
    EXPECT_EQ(window.Source()->File().readings.size(), 3U);
    EXPECT_EQ(window.Recordings()->item(0, 3)->text(), "3");
}

TEST_P(ByteNames, FolderOfDaysIsOpenedAndFollowedInTheWindow) {
    const std::filesystem::path days = In("days_" + Name());
    std::filesystem::create_directory(days);
    std::ofstream(days / "teskvarnol-2026-12-16.csv", std::ios::binary) << kDayHeader + Row(16);
    std::ofstream(days / Name(), std::ios::binary) << "not a day\n";
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(days);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(window.Recordings()->rowCount(), 1);

    QSignalSpy grown(window.Source(), &RecordingSource::grown);
    // Growth here is a whole new file in the folder, which becomes a second recording, not a line
    // added to the first.
    std::ofstream(days / "teskvarnol-2026-12-17.csv", std::ios::binary) << kDayHeader + Row(17);
    ASSERT_TRUE(grown.wait(3000));
    EXPECT_EQ(window.Recordings()->rowCount(), 2);
    EXPECT_EQ(window.Recordings()->item(1, 1)->text(), "2026-12-17 12:00:00.500");
    EXPECT_EQ(window.Problems()->count(), 0);
}

// 0xff never occurs in UTF-8; 0xe9 and 0xc3 each announce bytes that do not follow. The label, not
// the bytes, goes into the test's name, since GoogleTest allows only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    NotUtf8, ByteNames,
    ::testing::Values(ByteName{"LoneByte", "\xff"}, ByteName{"Latin1", "caf\xe9"},
                      ByteName{"CutSequence", "\xc3"},
                      // The overlong form of /, which a lax decoder takes for a folder.
                      ByteName{"Overlong", "\xc0\xaf"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
