/*
 * Drives the logger step by step against a simulated instrument and reads back the CSV files, the
 * counters and the messages on stderr. Each step returns how long it wants to wait, and the test
 * advances the manual clock by that much, so timing is exact and row times can be compared for
 * equality. The fixture holds driver, data file and logger; Start rebuilds the last two with new
 * settings. Tests then disturb the instrument, the folder or the disk, and check that each reading
 * is either a row or counted as not written.
 */
#include "logged_rows.h"
#include "logger/logger.h"
#include "support/driver_library.h"
#include "support/file_size_limit.h"
#include "support/simulated_instrument.h"
#include "tests/support/time_zone.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The logger's steps against the simulated instrument on its manual clock: the
// test moves the clock by what each step asks to wait, so that minutes of
// logging take milliseconds. The rows are dated from the same clock.

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// 2026-12-16T10:00:00.000Z.
constexpr WallTime kStart{milliseconds(1797415200000)};

// Milliseconds since kStart of a row's time, read in UTC.
std::int64_t RowMilliseconds(const std::string& row) {
    // Fixed positions in "2026-12-16T10:01:02.345+00:00": hours at 11, minutes at 14, seconds at
    // 17, milliseconds at 20.
    const int hours = std::stoi(row.substr(11, 2));
    const int minutes = std::stoi(row.substr(14, 2));
    const int seconds = std::stoi(row.substr(17, 2));
    const int millis = std::stoi(row.substr(20, 3));
    // kStart is ten o'clock, hence the 10: 10:01:02.345 gives 62345. The date is not read, so this
    // holds only for rows of the starting day.
    return ((hours - 10) * 3600 + minutes * 60 + seconds) * 1000 + millis;
}

class LoggerSteps : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DRIVER(sim);
        sim->Reset();
        // From here time passes only when a test advances the clock, not with the machine's own.
        sim->Clock().UseManual(true);
        std::string why;
        m_driver = D2xxLibrary::Load("", why);
        ASSERT_NE(m_driver, nullptr) << why;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = fs::temp_directory_path() / ("logger-steps-" + std::to_string(getpid()));
        // An earlier process with the same id may have left files, which would be counted as rows.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        Start({});
    }
    void TearDown() override {
        // The logger goes first, while the driver and the folder it works with are still there.
        m_logger.reset();
        // TearDown also runs when SetUp stopped early, so the library may not be loaded.
        if (sim.Loaded()) {
            sim->Reset();
        }
        fs::remove_all(m_folder);
    }

    // A test may call this again to replace the logger that SetUp made.
    void Start(LoggerSettings settings, WallTime start = kStart) {
        if (settings.serialNumber.empty()) {
            settings.serialNumber = "TV000001";
        }
        // The old logger refers to the old data file, so it must be gone before m_file is
        // replaced.
        m_logger.reset();
        m_wallStart = start;
        // Elapsed counts from here, so each Start begins again at zero, whatever the clock has
        // reached.
        m_clockStart = sim->Clock().Now();
        m_file = std::make_unique<DailyCsvFile>(m_folder.string());
        m_logger = std::make_unique<Logger>(settings, *m_driver, *m_file, [this] { return Now(); });
    }

    // Wall time moves in step with the simulated clock: 3 s advanced since Start is 3 s after
    // m_wallStart.
    WallTime Now() const { return m_wallStart + sim->Clock().Now() - m_clockStart; }
    milliseconds Elapsed() const {
        return std::chrono::duration_cast<milliseconds>(sim->Clock().Now() - m_clockStart);
    }

    // Steps the logger until `span` has passed on the instrument's clock.
    void RunFor(milliseconds span) {
        // The loop ends after the first step that reaches the end, so it can run over by part of
        // that step's wait.
        const milliseconds end = Elapsed() + span;
        while (Elapsed() < end) {
            sim->Clock().Advance(m_logger->Step());
        }
    }

    // Every line of every CSV file in the folder, the header rows among them.
    std::vector<std::string> AllLines() const {
        std::vector<std::string> lines;
        // The files come sorted by name, and their names hold the date, so the lines are in order
        // of time across midnight.
        for (const fs::path& file : CsvFiles(m_folder)) {
            for (std::string& line : CsvLines(file)) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const std::string& line : AllLines()) {
            // Headers are known by their text, since each day's file begins with one of its own.
            if (line != "time,celsius,ohms") {
                rows.push_back(line);
            }
        }
        return rows;
    }

    // Keeps row times in UTC, which RowMilliseconds relies on. Tests about local midnight set
    // another zone on top.
    TimeZone m_zone{"UTC0"};
    SimulatedInstrument sim;
    // Members are destroyed in reverse order, so the driver and the file declared here outlive the
    // logger that refers to them.
    std::unique_ptr<D2xxLibrary> m_driver;
    fs::path m_folder;
    std::unique_ptr<DailyCsvFile> m_file;
    std::unique_ptr<Logger> m_logger;
    WallTime m_wallStart = kStart;
    SimClock::Duration m_clockStart{0};
};

TEST_F(LoggerSteps, WritesAHeaderThenOneWholeDatedRowPerReading) {
    RunFor(10s);
    const std::vector<std::string> lines = AllLines();
    ASSERT_EQ(CsvFiles(m_folder), std::vector{m_folder / "teskvarnol-2026-12-16.csv"});
    // A header and at least nine readings: the first reading comes only after the instrument is
    // open and an interval has passed.
    ASSERT_GE(lines.size(), 10U);
    EXPECT_EQ(lines.front(), "time,celsius,ohms");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(IsWholeRow(lines[i])) << lines[i];
    }
    // With the default settings each reading gives one row.
    EXPECT_EQ(Rows().size(), m_logger->Status().readings);
    // A reading a second, each dated when it was taken.
    const std::vector<std::string> rows = Rows();
    // The differences can be exact because the manual clock has no jitter.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(RowMilliseconds(rows[i]) - RowMilliseconds(rows[i - 1]), 1000) << rows[i];
    }
}

struct EveryCase {
    std::int32_t every;
    // With every = 3, readings 1, 4, 7 and 10 are written, which makes 4. With 10 or 11 the next
    // row would be reading 11 or 12, so only the first counts.
    std::size_t rowsOfTenReadings;
};

class LoggerRowsOfReadings : public LoggerSteps, public ::testing::WithParamInterface<EveryCase> {};

TEST_P(LoggerRowsOfReadings, WritesTheFirstReadingAndEveryNthAfterIt) {
    LoggerSettings settings;
    settings.every = GetParam().every;
    Start(settings);
    // Runs by count and not by time, since the expected number of rows holds for ten readings.
    while (m_logger->Status().readings < 10) {
        sim->Clock().Advance(m_logger->Step());
    }
    EXPECT_EQ(Rows().size(), GetParam().rowsOfTenReadings);
}

INSTANTIATE_TEST_SUITE_P(Every, LoggerRowsOfReadings,
                         ::testing::Values(EveryCase{1, 10}, EveryCase{3, 4}, EveryCase{10, 1},
                                           EveryCase{11, 1}),
                         [](const auto& info) {
                             return "Every" + std::to_string(info.param.every);
                         });

// A fault the instrument or its driver shows for a while, begun and ended by
// the test.
struct FaultCase {
    // Names the case in the test's name; begin and end are called on the simulated device itself.
    const char* name;
    std::function<void(SimDevice&)> begin;
    std::function<void(SimDevice&)> end;
    // Long enough for several failed attempts to open, so that repeated messages would show.
    milliseconds lasting = 15s;
};

class LoggerAfterAFault : public LoggerSteps, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LoggerAfterAFault, LosesOnlyTheRowsOfTheTimeAwayAndSaysSoOnce) {
    RunFor(5s);
    testing::internal::CaptureStderr();
    const milliseconds faultBegins = Elapsed();
    // The arrow operator yields a pointer to the device, which is dereferenced here to give the
    // reference that begin takes.
    GetParam().begin(*sim.operator->());
    RunFor(GetParam().lasting);
    const milliseconds faultEnds = Elapsed();
    GetParam().end(*sim.operator->());
    RunFor(10s);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::vector<std::string> rows = Rows();
    std::vector<std::int64_t> before;
    std::vector<std::int64_t> after;
    for (const std::string& row : rows) {
        const std::int64_t at = RowMilliseconds(row);
        // No row may fall inside the fault, except within its first second, where a reading
        // already under way may still arrive.
        EXPECT_TRUE(at <= faultBegins.count() + 1000 || at > faultEnds.count()) << row;
        (at > faultEnds.count() ? after : before).push_back(at);
    }
    // Five seconds at one reading a second, less the time before the first.
    ASSERT_GE(before.size(), 4U);
    ASSERT_FALSE(after.empty());
    // Back within 2 s of the retry cap, and reading one interval later.
    EXPECT_LE(after.front() - faultEnds.count(), 3100);
    for (std::size_t i = 1; i < after.size(); ++i) {
        // Once it is back, the old pace must hold exactly, with no burst to make up for lost
        // readings.
        EXPECT_EQ(after[i] - after[i - 1], 1000);
    }
    const LoggerStatus status = m_logger->Status();
    // However many attempts failed, the fault counts as one reconnect.
    EXPECT_EQ(status.reconnects, 1U);
    EXPECT_TRUE(status.up);
    // The count of readings goes on across the reconnect, so it must match the rows from before
    // and after together.
    EXPECT_EQ(rows.size(), status.readings);
    // The loss is told once; the attempts while it lasts are quiet.
    EXPECT_EQ(said.find("lost the instrument"), said.rfind("lost the instrument")) << said;
    // find and rfind also agree when the text is absent, as both give npos. This check turns "at
    // most once" into "exactly once".
    EXPECT_NE(said.find("lost the instrument"), std::string::npos) << said;
    EXPECT_EQ(said.find("waiting for the instrument"), std::string::npos) << said;
    EXPECT_NE(said.find("back after"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoggerAfterAFault,
    ::testing::Values(FaultCase{"Unplugged", [](SimDevice& d) { d.SetPlugged(false); },
                                [](SimDevice& d) { d.SetPlugged(true); }},
                      FaultCase{"ReadFails", [](SimDevice& d) { d.Force("FT_Read", FT_IO_ERROR); },
                                [](SimDevice& d) { d.Unforce("FT_Read"); }},
                      FaultCase{"StatusQueryFailsAndTheLibraryCannotOpenTheDevice",
                                [](SimDevice& d) {
                                    // Two faults together: the first breaks the running
                                    // connection, and the second makes each attempt to open again
                                    // fail until both are lifted.
                                    d.Force("FT_GetStatus", FT_OTHER_ERROR);
                                    d.Force("FT_OpenEx", FT_DEVICE_NOT_OPENED);
                                },
                                [](SimDevice& d) {
                                    d.Unforce("FT_GetStatus");
                                    d.Unforce("FT_OpenEx");
                                }},
                      // Ten silent ticks pass; the eleventh, 11 s after the silence began,
                      // closes the instrument. A command sent while it is silent is never
                      // answered, so the silence ends just before that tick.
                      FaultCase{"SilentForMoreThanTenTicks",
                                [](SimDevice& d) { d.SetSilent(true); },
                                [](SimDevice& d) { d.SetSilent(false); }, 11000ms}),
    [](const auto& info) { return std::string(info.param.name); });

// The pace of the readings against the interval asked.
struct PaceCase {
    const char* name;
    milliseconds interval;
    // The exact distance in milliseconds, which is the interval asked only when the instrument can
    // keep up.
    std::int64_t rowsApart;
    // What the journal says once, or nothing.
    const char* said;
};

class LoggerPace : public LoggerSteps, public ::testing::WithParamInterface<PaceCase> {};

// Asked for 100 ms, rows still come 200 ms apart, and the message gives both figures. At 200 ms
// asked there is no message.
TEST_P(LoggerPace, KeepsTheIntervalOrSaysOnceThatReadingsArriveSlower) {
    LoggerSettings settings;
    settings.interval = GetParam().interval;
    Start(settings);
    testing::internal::CaptureStderr();
    RunFor(5s);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<std::string> rows = Rows();
    // At 200 ms apart, 5 s hold up to 25 rows; ten are enough to judge the pace.
    ASSERT_GE(rows.size(), 10U);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(RowMilliseconds(rows[i]) - RowMilliseconds(rows[i - 1]), GetParam().rowsApart)
            << rows[i];
    }
    // A null text means that the journal must not mention slowness at all.
    if (GetParam().said == nullptr) {
        EXPECT_EQ(said.find("slower"), std::string::npos) << said;
    } else {
        EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
        EXPECT_EQ(said.find("slower"), said.rfind("slower")) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, LoggerPace,
    ::testing::Values(PaceCase{"TheShortestAccepted", kShortestInterval, 200, nullptr},
                      // Below what the options accept, as a slower instrument would be.
                      PaceCase{"ShorterThanTheInstrumentAnswers", 100ms, 200,
                               "readings arrive every 0.2 s, slower than the 0.1 s asked"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerSteps, WaitsForAnInstrumentThatCannotBeOpenedAtFirst) {
    // The next six attempts to open fail, which takes the retry delay up to its cap of 2 s and
    // keeps it there.
    sim->FailOpens(6, FT_DEVICE_NOT_FOUND);
    testing::internal::CaptureStderr();
    RunFor(12s);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<std::string> rows = Rows();
    ASSERT_FALSE(rows.empty());
    // 0.25 + 0.5 + 1 + 2 + 2 + 2 s of retries, then one interval to the reading.
    EXPECT_LE(RowMilliseconds(rows.front()), 7750 + 1100);
    // The first opening is not a reconnect, however many attempts it took.
    EXPECT_EQ(m_logger->Status().reconnects, 0U);
    EXPECT_EQ(said.find("waiting for the instrument"), said.rfind("waiting for the instrument"))
        << said;
    EXPECT_NE(said.find("TV000001: reading every 1.0 s"), std::string::npos) << said;
}

struct SerialCase {
    const char* name;
    const char* serialNumber;
    bool reads;
    // The call as the simulator logs it, with the serial number first.
    std::string opened;
};

class LoggerChoosingBySerial : public LoggerSteps,
                               public ::testing::WithParamInterface<SerialCase> {};

TEST_P(LoggerChoosingBySerial, OpensOnlyTheInstrumentWithThatSerialNumber) {
    LoggerSettings settings;
    settings.serialNumber = GetParam().serialNumber;
    Start(settings);
    // Only calls made from here on count, not those of setting up.
    sim->ClearCallLog();
    testing::internal::CaptureStderr();
    RunFor(3s);
    // Ends the capture and drops the text, which this test does not check.
    testing::internal::GetCapturedStderr();
    // Compares two booleans, so the case that must not read is checked as strictly as the one that
    // must.
    EXPECT_EQ(m_logger->Status().readings > 0, GetParam().reads);
    // The serial number asked for labels the metrics before any reading.
    EXPECT_EQ(m_logger->Status().serialNumber, GetParam().serialNumber);
    EXPECT_NE(sim->CallLog().find(GetParam().opened), std::string::npos) << sim->CallLog();
}

INSTANTIATE_TEST_SUITE_P(Serials, LoggerChoosingBySerial,
                         ::testing::Values(SerialCase{"ItsSerialNumber", "TV000001", true,
                                                      "FT_OpenEx(TV000001,1)"},
                                           SerialCase{"AnotherSerialNumber", "TV000002", false,
                                                      "FT_OpenEx(TV000002,1)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerSteps, TriesNoOpenWhileTheDriverDoesNotListTheInstrument) {
    // The simulated device itself can still be opened, so the absence of FT_OpenEx comes from this
    // flag alone.
    m_logger->SetListed(false);
    sim->ClearCallLog();
    testing::internal::CaptureStderr();
    RunFor(5s);
    EXPECT_EQ(sim->CallLog().find("FT_OpenEx"), std::string::npos) << sim->CallLog();
    EXPECT_EQ(m_logger->Status().readings, 0U);
    m_logger->SetListed(true);
    // Room for the opening and one interval of a second.
    RunFor(1500ms);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(m_logger->Status().readings, 1U);
    const std::string unplugged = "TV000001: waiting for the instrument: it is not plugged in";
    EXPECT_NE(said.find(unplugged), std::string::npos) << said;
    EXPECT_EQ(said.find(unplugged), said.rfind(unplugged)) << said;
}

TEST_F(LoggerSteps, DropsADamagedReplyCountsItAndGoesOn) {
    RunFor(3s);
    // A full 24 bytes with no marker among them: long enough to be taken as a reply, but refused
    // by the parser.
    sim->QueueReply(std::string(24, '\0'));
    RunFor(3s);
    const LoggerStatus status = m_logger->Status();
    EXPECT_EQ(status.dataErrors, 1U);
    // The damaged reply counts neither as a reading nor as a row, so the two numbers still agree.
    EXPECT_EQ(Rows().size(), status.readings);
    EXPECT_GE(status.readings, 4U);
    // Damaged data alone must not close the connection.
    EXPECT_EQ(status.reconnects, 0U);
}

TEST_F(LoggerSteps, StartsTheNextDaysFileAtLocalMidnight) {
    // Stands over the fixture's UTC, so that local midnight differs from midnight in UTC.
    const TimeZone zone(kCentralEurope);
    // 2026-12-16T23:59:57.500+01:00.
    Start({}, WallTime(milliseconds(1797461997500)));
    // Midnight is 2.5 s away, so the 6 s leave readings on both sides of it.
    RunFor(6s);
    const auto files = CsvFiles(m_folder);
    ASSERT_EQ(files, (std::vector{m_folder / "teskvarnol-2026-12-16.csv",
                                  m_folder / "teskvarnol-2026-12-17.csv"}));
    const auto first = CsvLines(files[0]);
    const auto second = CsvLines(files[1]);
    // A header and a row in each file, without which second[1] below would not exist.
    ASSERT_GE(first.size(), 2U);
    ASSERT_GE(second.size(), 2U);
    EXPECT_EQ(first.front(), "time,celsius,ohms");
    EXPECT_EQ(second.front(), "time,celsius,ohms");
    EXPECT_TRUE(first.back().starts_with("2026-12-16T23:59:5")) << first.back();
    EXPECT_TRUE(second[1].starts_with("2026-12-17T00:00:0")) << second[1];
    EXPECT_TRUE(second[1].ends_with("+01:00") || second[1].find("+01:00,") != std::string::npos);
    // One header is taken off each file. The sum shows that no reading was lost or written twice
    // at the change of day.
    EXPECT_EQ(first.size() - 1 + second.size() - 1, m_logger->Status().readings);
}

TEST_F(LoggerSteps, ANewFileAfterARenameWhenToldToReopen) {
    RunFor(3s);
    const fs::path today = m_folder / "teskvarnol-2026-12-16.csv";
    const fs::path rotated = m_folder / "rotated.csv.1";
    fs::rename(today, rotated);
    // What the renamed file holds before the reopen, to show afterwards that nothing more was
    // added to it.
    const auto rotatedLines = CsvLines(rotated);
    m_logger->ReopenDataFile();
    RunFor(3s);
    EXPECT_EQ(CsvLines(rotated), rotatedLines);
    const auto lines = CsvLines(today);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines.front(), "time,celsius,ohms");
    // Old and new file together, less a header each, hold each reading once.
    EXPECT_EQ(rotatedLines.size() - 1 + lines.size() - 1, m_logger->Status().readings);
}

// Something done to the data folder or today's file while the logger writes.
struct UnderfootCase {
    const char* name;
    // Called between two runs of the logger, so the change falls between steps and never in the
    // middle of a write.
    std::function<void(const fs::path& folder, const fs::path& today)> act;
    // What the journal says, once.
    const char* said;
    // The file the rows go to after it, and what it held before them.
    std::size_t keptLines;
    // False when nothing can be written. The test then looks only at the counter and the messages,
    // since there is no file to read.
    bool rowsLand = true;
};

class LoggerWhenTheFileChangesUnderfoot : public LoggerSteps,
                                          public ::testing::WithParamInterface<UnderfootCase> {};

TEST_P(LoggerWhenTheFileChangesUnderfoot, LosesNoRowFromTheNextReadingOnAndSaysSoOnce) {
    // A chosen mode, so that a folder made again must have been given it back on purpose; it is
    // checked after the run.
    fs::permissions(m_folder, fs::perms(0750));
    RunFor(3s);
    const fs::path today = m_folder / "teskvarnol-2026-12-16.csv";
    GetParam().act(m_folder, today);
    // Taken after the change, so that only readings made since then are counted.
    const std::uint64_t readingsBefore = m_logger->Status().readings;
    testing::internal::CaptureStderr();
    RunFor(5s);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::uint64_t readingsAfter = m_logger->Status().readings - readingsBefore;
    ASSERT_GE(readingsAfter, 4U);
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    EXPECT_EQ(said.find(GetParam().said), said.rfind(GetParam().said)) << said;
    // What systemctl status shows.
    EXPECT_EQ(m_logger->Status().activity.starts_with("instrument TV000001: cannot write rows to "),
              !GetParam().rowsLand)
        << m_logger->Status().activity;
    if (!GetParam().rowsLand) {
        EXPECT_EQ(m_logger->Status().rowsNotWritten, readingsAfter);
        return;
    }
    // Even the first row after the change must land, so none may be counted as lost.
    EXPECT_EQ(m_logger->Status().rowsNotWritten, 0U);
    EXPECT_EQ(fs::status(m_folder).permissions(), fs::perms(0750));
    const std::vector<std::string> lines = CsvLines(today);
    // The file removed gives 1 kept line, the new header. The file replaced gives 2, its header
    // and "kept". The rows since the change follow.
    ASSERT_EQ(lines.size(), GetParam().keptLines + readingsAfter) << FileText(today);
    EXPECT_EQ(lines.front(), "time,celsius,ohms");
    // Starts past the kept lines, because the header and "kept" are not rows.
    for (std::size_t i = GetParam().keptLines; i < lines.size(); ++i) {
        EXPECT_TRUE(IsWholeRow(lines[i])) << lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LoggerWhenTheFileChangesUnderfoot,
    ::testing::Values(
        UnderfootCase{"FileRemoved",
                      [](const fs::path&, const fs::path& today) { fs::remove(today); },
                      "teskvarnol-2026-12-16.csv was removed; writing to it anew", 1},
        UnderfootCase{"FolderRemoved",
                      [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); },
                      "was removed; made it again with mode 0750", 1},
        UnderfootCase{"FileReplacedByAnother",
                      [](const fs::path& folder, const fs::path& today) {
                          // The unnamed stream is destroyed at the semicolon, which writes the
                          // text out before the rename.
                          std::ofstream(folder / "other") << "time,celsius,ohms\r\nkept\r\n";
                          // Rename swaps in another file under the same name in one step, so at no
                          // moment is the name missing.
                          fs::rename(folder / "other", today);
                      },
                      "teskvarnol-2026-12-16.csv was replaced by another file; writing to that one",
                      2},
        // Nothing can be written: each row is counted, the reason said once.
        UnderfootCase{"FolderReplacedByAFile",
                      [](const fs::path& folder, const fs::path&) {
                          fs::remove_all(folder);
                          // A plain file now has the folder's name, so opening any path below it
                          // fails with "Not a directory".
                          std::ofstream(folder) << "x";
                      },
                      ": Not a directory; trying again", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerSteps, AFullDiskCostsTheRowsOfItsTimeOnlyAndEveryRowStaysWhole) {
    RunFor(3s);
    const fs::path today = m_folder / "teskvarnol-2026-12-16.csv";
    testing::internal::CaptureStderr();
    // Declared outside the block because it is needed after the limit is gone.
    std::uint64_t readingsWhileFull = 0;
    {
        // Room for one row and a part of the next.
        const FileSizeLimit limit(fs::file_size(today) + 60);
        const std::uint64_t before = m_logger->Status().readings;
        RunFor(5s);
        readingsWhileFull = m_logger->Status().readings - before;
    }
    // Both counts are taken before the next step, so the rows since then can be set against the
    // readings since then.
    const std::uint64_t beforeRoom = m_logger->Status().readings;
    const std::size_t rowsBeforeRoom = Rows().size();
    RunFor(4s);
    const std::string said = testing::internal::GetCapturedStderr();

    // CsvLines keeps a last line without its line end, so the part of a row that still fitted
    // would fail here if it stayed in the file.
    for (const std::string& row : Rows()) {
        EXPECT_TRUE(IsWholeRow(row)) << row;
    }
    ASSERT_GE(readingsWhileFull, 4U);
    // From the first reading with room again, each one gets its row.
    EXPECT_EQ(Rows().size() - rowsBeforeRoom, m_logger->Status().readings - beforeRoom);
    // One row still fitted under the limit, hence the 1: with 12 readings, 5 of them under the
    // limit, there must be 8 rows.
    EXPECT_EQ(Rows().size(), m_logger->Status().readings - readingsWhileFull + 1);
    EXPECT_EQ(said.find("cannot write"), said.rfind("cannot write")) << said;
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
    // The system's reason, as a full disk gives its own.
    EXPECT_NE(said.find(": File too large;"), std::string::npos) << said;
    EXPECT_NE(said.find("again"), std::string::npos) << said;
}

} // namespace

namespace {

// Something planted at a day's name before the logger comes to it, by someone
// who may write in the folder.
struct PlantCase {
    const char* name;
    // Plants at `at`; `outside` is a file outside the folder that a link may
    // lead to.
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
    // What the journal says stands there.
    const char* said;
};

// Today's name is met when the logger first opens a file, tomorrow's when it changes files at
// midnight.
struct PlantAtDay {
    PlantCase plant;
    bool tomorrow;
};

class LoggerMeetingAPlant : public LoggerSteps, public ::testing::WithParamInterface<PlantAtDay> {
protected:
    void TearDown() override {
        // The reader exists only in the FIFO cases; -1 means there is none to close.
        if (m_fifoReader >= 0) {
            close(m_fifoReader);
        }
        fs::remove_all(m_outside);
        // The fixture's own cleaning up must be called by hand, as this override hides it.
        LoggerSteps::TearDown();
    }

    fs::path m_outside = fs::temp_directory_path() / ("logger-plant-" + std::to_string(getpid()));
    int m_fifoReader = -1;
};

// Each refused by name, its rows counted, not a byte written outside the
// folder; the day's rows land once it is taken away.
TEST_P(LoggerMeetingAPlant, RefusesItByNameAndWritesNotAByteThroughIt) {
    // The case for tomorrow needs a midnight that comes 2.5 s after its start in this zone.
    const TimeZone zone(kCentralEurope);
    // 2026-12-16T11:00:00.000+01:00, or 23:59:57.500 with tomorrow 2.5 s away.
    Start({}, GetParam().tomorrow ? WallTime(milliseconds(1797461997500)) : kStart);
    fs::create_directories(m_outside);
    const fs::path outside = m_outside / "passwd";
    std::ofstream(outside) << "root:x:0:0::/root:/bin/sh\n";
    // Kept to compare at the end, since a link written through would change this file.
    const std::string outsideBefore = FileText(outside);
    const fs::path at = m_folder / (GetParam().tomorrow ? "teskvarnol-2026-12-17.csv"
                                                        : "teskvarnol-2026-12-16.csv");
    GetParam().plant.plant(at, outside);
    // symlink_status looks at the name itself and not at what a link leads to. The non-blocking
    // open returns at once although no writer is there yet.
    if (fs::is_fifo(fs::symlink_status(at))) {
        // A FIFO with a reader, which would take whatever is written.
        m_fifoReader = open(at.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(m_fifoReader, 0);
    }
    // Compared after the run, to show that the logger neither removed nor replaced what was
    // planted.
    const auto plantedStatus = fs::symlink_status(at).type();

    testing::internal::CaptureStderr();
    RunFor(6s);
    const std::string said = testing::internal::GetCapturedStderr();
    const LoggerStatus status = m_logger->Status();
    const std::string refusal = at.string() + ": " + GetParam().plant.said + " stands there";
    EXPECT_NE(said.find(refusal), std::string::npos) << said;
    EXPECT_EQ(said.find(refusal), said.rfind(refusal)) << said;
    // Even with midnight 2.5 s away, 3.5 s of the run remain for refused rows.
    EXPECT_GE(status.rowsNotWritten, 2U);
    std::size_t rows = 0;
    for (const fs::path& file : CsvFiles(m_folder)) {
        // The hard link is a regular file and so is among the CSV files, but its lines are not
        // rows and must be left out. The other files lose their header.
        rows += file == at ? 0 : CsvLines(file).size() - 1;
    }
    // Each reading is either a row in another day's file or counted as not written.
    EXPECT_EQ(rows + status.rowsNotWritten, status.readings);
    EXPECT_EQ(FileText(outside), outsideBefore);
    EXPECT_EQ(fs::symlink_status(at).type(), plantedStatus);
    // Opening the dangling link with leave to create would have made this file.
    EXPECT_FALSE(fs::exists(m_outside / "elsewhere.csv"));
    if (m_fifoReader >= 0) {
        char byte = 0;
        // Zero means no data and no writer, and -1 an error such as nothing to read yet. Only 1
        // would mean that a byte was written.
        EXPECT_LE(read(m_fifoReader, &byte, 1), 0);
    }

    // Removes a link and not its target, and also a folder, so one call serves all the cases.
    fs::remove_all(at);
    testing::internal::CaptureStderr();
    RunFor(2s);
    testing::internal::GetCapturedStderr();
    // Unchanged, so the first reading after the removal was written already.
    EXPECT_EQ(m_logger->Status().rowsNotWritten, status.rowsNotWritten);
    const auto lines = CsvLines(at);
    ASSERT_GE(lines.size(), 2U) << FileText(at);
    EXPECT_EQ(lines.front(), "time,celsius,ohms");
}

const PlantCase kPlants[] = {
    {"DanglingLink",
     [](const fs::path& at, const fs::path& outside) {
         // The folder exists but the file does not, so a write through the link could create it.
         fs::create_symlink(outside.parent_path() / "elsewhere.csv", at);
     },
     "a symbolic link"},
    {"LinkToAFile",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
     "a symbolic link"},
    {"HardLink",
     [](const fs::path& at, const fs::path& outside) { fs::create_hard_link(outside, at); },
     "a file with 2 links (a hard link)"},
    {"Fifo", [](const fs::path& at, const fs::path&) { mkfifo(at.c_str(), 0600); }, "a FIFO"},
    {"Folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "a folder"},
};

// Five plants at two names give ten cases.
std::vector<PlantAtDay> PlantsAtBothDays() {
    std::vector<PlantAtDay> cases;
    for (const PlantCase& plant : kPlants) {
        cases.push_back({plant, false});
        cases.push_back({plant, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Plants, LoggerMeetingAPlant, ::testing::ValuesIn(PlantsAtBothDays()),
                         [](const auto& info) {
                             // The plant's name alone would occur twice, and test names must be
                             // unique.
                             return std::string(info.param.plant.name) +
                                    (info.param.tomorrow ? "AtTomorrowsName" : "AtTodaysName");
                         });

// A file of another user at the day's name: not the logger's to write to.
TEST_F(LoggerSteps, RefusesADaysFileThatAnotherUserOwns) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const fs::path today = m_folder / "teskvarnol-2026-12-16.csv";
    // A correct header, so that the owner is the only reason left to refuse the file.
    std::ofstream(today) << "time,celsius,ohms\r\n";
    ASSERT_EQ(chown(today.c_str(), 65534, 65534), 0);
    testing::internal::CaptureStderr();
    RunFor(3s);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(today.string() + ": a file of another user (uid 65534) stands there"),
              std::string::npos)
        << said;
    // Only the header is there, so nothing was added to the other user's file.
    EXPECT_EQ(CsvLines(today).size(), 1U);
    // With today's name refused for the whole run, no reading became a row.
    EXPECT_EQ(m_logger->Status().rowsNotWritten, m_logger->Status().readings);
}

} // namespace
