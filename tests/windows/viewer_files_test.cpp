// The viewer's files as Windows names and keeps them: UTF-16 names from the
// command line on, a file's identity across a replacement, exports beside a
// temporary file, and the local zone's own rules in the timestamps.

#include "commands/command_arguments.h"
#include "commands/recording_export.h"
#include "commands/run_command.h"
#include "platform/win32/wide_text.h"
#include "recording/file_reading.h"
#include "viewer/recording_follower.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sstream>
#include <windows.h>

namespace {

const std::string kHeader = "Time       t(C)        R(ohm)\r\r\n";
const std::string kFirst = "10:00:00 +21.000    +1080.000\r\n";
const std::string kSecond = "10:00:01 +21.500    +1082.000\r\n";
const std::string kThird = "10:00:02 +22.000    +1084.000\r\n";

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::string& bytes,
           std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | mode) << bytes;
}

// A folder of its own, named beyond any ANSI code page, gone with the test.
class WindowsFiles : public ::testing::Test {
protected:
    WindowsFiles()
        : folder(std::filesystem::temp_directory_path() /
                 (L"viewer-\u03A9\u65E5\u672C-" + std::to_wstring(std::random_device()()))),
          file(folder / L"Messung-\u0394\u00E9.txt") {
        std::filesystem::create_directories(folder);
    }
    ~WindowsFiles() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(WindowsFiles, FollowsAFileByItsUtf16NameUntilItIsReplaced) {
    Write(file, kHeader + kFirst + kSecond);
    RecordingFollower follower;
    follower.Open(file);
    ASSERT_EQ(follower.BeginLoad(), RecordingFollower::Start::Read);
    ASSERT_TRUE(follower.FinishLoad(ReadRecordingFile(file)));
    EXPECT_EQ(follower.File().readings.size(), 2U);

    Write(file, kThird, std::ios::app);
    const RecordingFollower::Look grown = follower.LookAgain();
    EXPECT_FALSE(grown.readAnew);
    EXPECT_EQ(grown.grownFrom, 0U);
    EXPECT_EQ(follower.File().readings.size(), 3U);
    EXPECT_FALSE(follower.LookAgain().grownFrom);

    // Another file moved over it, as an editor saves: not the one being followed.
    const std::filesystem::path other = folder / L"other.txt";
    Write(other, kHeader + kFirst + kSecond + kThird + kThird);
    ASSERT_TRUE(MoveFileExW(other.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(follower.LookAgain().readAnew);
}

// Written over where it lies, at the same size: its last bytes tell.
TEST_F(WindowsFiles, ReadsAFileWrittenOverInPlaceAnew) {
    Write(file, kHeader + kFirst + kSecond);
    RecordingFollower follower;
    follower.Open(file);
    ASSERT_EQ(follower.BeginLoad(), RecordingFollower::Start::Read);
    ASSERT_TRUE(follower.FinishLoad(ReadRecordingFile(file)));
    {
        std::fstream same(file, std::ios::binary | std::ios::in | std::ios::out);
        same.seekp(static_cast<std::streamoff>(kHeader.size()));
        same << kThird;
    }
    EXPECT_TRUE(follower.LookAgain().readAnew);
    std::filesystem::remove(file);
    const RecordingFollower::Look gone = follower.LookAgain();
    EXPECT_EQ(gone.gone, true);
    EXPECT_EQ(follower.File().readings.size(), 2U);
}

TEST_F(WindowsFiles, SummarisesAndExportsFilesNamedOnTheCommandLine) {
    Write(file, kHeader + kFirst + kSecond + "end recording\r\r\n");
    const std::string name = Utf8(file.native());
    const std::filesystem::path csv = folder / L"Export-\u03A9.csv";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        RunCommand(ParseArguments(std::vector<std::string>{"--summary", name}, kViewerProgram),
                   kViewerProgram, out, err),
        0)
        << err.str();
    EXPECT_NE(out.str().find("  1  10:00:00.000  00:00:01.000             2"), std::string::npos)
        << out.str();
    EXPECT_EQ(RunCommand(ParseArguments(std::vector<std::string>{"--csv", Utf8(csv.native()), name},
                                        kViewerProgram),
                         kViewerProgram, out, err),
              0)
        << err.str();
    EXPECT_EQ(Bytes(csv), "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n"
                          "1,10:00:00.000,0.000,21.000,69.800,1080.000\r\n"
                          "1,10:00:01.000,1.000,21.500,70.700,1082.000\r\n");
    // Over the recording itself, also through a hard link: refused, named as given.
    const std::filesystem::path link = folder / L"link-\u03A9.txt";
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), file.c_str(), nullptr));
    std::ostringstream refused;
    EXPECT_EQ(
        RunCommand(ParseArguments(std::vector<std::string>{"--csv", Utf8(link.native()), name},
                                  kViewerProgram),
                   kViewerProgram, out, refused),
        2);
    EXPECT_EQ(refused.str(), "teskvarnol-viewer: " + Utf8(link.native()) +
                                 " is the recording file " + name +
                                 "; the export would overwrite it\n");
}

// Without libxlsxwriter on Windows, --xlsx is an option this build does not
// have, and its help says so rather than offer it.
TEST(WindowsCommandLine, OffersNoWorkbooksAndSaysWhereTheyAreMade) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        RunCommand(ParseArguments(std::vector<std::string>{"--xlsx", "out.xlsx", "U_data.txt"},
                                  kViewerProgram),
                   kViewerProgram, out, err),
        2);
    EXPECT_EQ(err.str().rfind("teskvarnol-viewer: unknown option --xlsx\n", 0), 0U) << err.str();
    EXPECT_EQ(RunCommand(ParseArguments(std::vector<std::string>{"--help"}, kViewerProgram),
                         kViewerProgram, out, err),
              0);
    EXPECT_EQ(out.str().find("--xlsx"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("This build makes no workbooks (.xlsx)"), std::string::npos);
    EXPECT_NE(out.str().find("See README.txt beside teskvarnol-viewer.exe."), std::string::npos);
}

// A cancel or a failure leaves the old file as it was, and nothing beside it.
TEST_F(WindowsFiles, AnExportThatDoesNotEndLeavesTheOldFile) {
    Write(file, kHeader + kFirst);
    const std::filesystem::path target = folder / L"out-\u00E9.csv";
    Write(target, "old export\r\n");
    for (const ExportResult ending : {ExportResult::Cancelled, ExportResult::Failed}) {
        const ExportWriter halfway = [&](std::ostream& out) {
            out << std::string(200000, 'x');
            return ending;
        };
        EXPECT_EQ(ExportTo(file, target, halfway), ending);
        EXPECT_EQ(Bytes(target), "old export\r\n");
        EXPECT_EQ(Entries(), 2U);
    }
    const ExportWriter whole = [](std::ostream& out) {
        out << "new export\r\n";
        return ExportResult::Written;
    };
    EXPECT_EQ(ExportTo(file, target, whole), ExportResult::Written);
    EXPECT_EQ(Bytes(target), "new export\r\n");
    EXPECT_EQ(Entries(), 2U);
    // A device is written as it is: nothing is made in its place.
    EXPECT_EQ(ExportTo(file, L"NUL", whole), ExportResult::Written);
    std::string reason;
    EXPECT_EQ(ExportTo(file, folder / L"no-such-folder" / L"out.csv", whole, &reason),
              ExportResult::Failed);
    EXPECT_FALSE(reason.empty());
}

// The timestamps of a recording across the autumn change, by the rules of the
// zone the system runs in; unit_tests.sh runs the suite in central Europe.
TEST_F(WindowsFiles, DatesReadingsByTheLocalZonesRulesOfTheirYear) {
    const char* zone = std::getenv("TZ");
    ASSERT_TRUE(zone != nullptr && std::string(zone) == "Europe/Berlin")
        << "the suite runs with TZ=Europe/Berlin, as tests/windows/unit_tests.sh starts Wine";
    Write(file, kHeader +
                    "02:59:59 +1.000     +2.000   \r\n"
                    "02:00:00 +1.000     +2.000   \r\n"
                    "end recording\r\r\n" +
                    kHeader + "12:00:00 +1.000     +2.000   \r\n");
    const std::filesystem::path csv = folder / L"autumn.csv";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        RunCommand(ParseArguments(std::vector<std::string>{"--csv", Utf8(csv.native()), "--date",
                                                           "2026-10-25", Utf8(file.native())},
                                  kViewerProgram),
                   kViewerProgram, out, err),
        0)
        << err.str();
    EXPECT_EQ(Bytes(csv),
              "recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms,timestamp,unix_ms\r\n"
              "1,02:59:59.000,0.000,1.000,33.800,2.000,2026-10-25T02:59:59.000+02:00,"
              "1792889999000\r\n"
              "1,02:00:00.000,1.000,1.000,33.800,2.000,2026-10-25T02:00:00.000+01:00,"
              "1792890000000\r\n"
              "2,12:00:00.000,0.000,1.000,33.800,2.000,2026-10-25T12:00:00.000+01:00,"
              "1792926000000\r\n");
}

} // namespace
