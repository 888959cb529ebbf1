/*
 * Exercises RecordingSource against real files in temporary folders: a test opens a path, changes
 * it on disk and waits for the signal that must follow. Growth has to arrive as grown, with the
 * new readings added to those held, while a shrunk, replaced or rewritten file has to arrive as
 * loaded, read from the start. Spies run the event loop while they wait, and are set up before the
 * change they watch so that no signal is missed. The first fixture follows a single file, the
 * second a folder with one file per day.
 */
#include "recording/recording_parser.h"
#include "viewer/recording_source.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

const std::string kHeader = "Time       t(C)        R(ohm)\r\r\n";

std::string Line(int second) {
    char line[64];
    std::snprintf(line, sizeof line, "12:00:%02d %+-9.3f  %+-9.3f\r\n", second, 20.0 + second,
                  1000.0);
    return line;
}

// Appends and flushes at once, as the reader does.
void Append(const QString& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are with the system
    // before the function returns. Append mode also creates a file that is not there yet.
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::app) << bytes;
}

// A file of many pieces, opened again and again, opened anew while it loads
// and gone while it loads: each opening ends loaded with every reading, and
// none hangs, also when thread starts are held back (held_back.).
TEST(Loading, OpensAFileOfManyPiecesAgainAndAgain) {
    // Four days of 86400 lines come to 345600 readings in more than 10 MB.
    constexpr int kDays = 4;
    constexpr int kSecondsPerDay = 86400;
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::string day = kHeader;
    for (int second = 0; second < kSecondsPerDay; ++second) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d +20.000    +1000.000\r\n", second / 3600,
                      second / 60 % 60, second % 60);
        day += line;
    }
    for (int i = 0; i < kDays; ++i) {
        Append(path, day);
    }
    RecordingSource source;
    for (int round = 0; round < 4; ++round) {
        QSignalSpy loaded(&source, &RecordingSource::loaded);
        source.Open(path.toStdString());
        // In odd rounds a second opening follows before the event loop has run. The two must still
        // end in a single loaded, with the readings there once and not twice.
        if (round % 2 == 1) {
            source.Open(path.toStdString());
        }
        ASSERT_TRUE(loaded.wait(60'000)) << "round " << round;
        EXPECT_EQ(loaded.count(), 1);
        EXPECT_EQ(source.File().readings.size(), std::size_t{kDays * kSecondsPerDay});
    }
    // Destroyed right after opening, without waiting: the destructor has to return even though the
    // load may have only begun.
    RecordingSource gone;
    gone.Open(path.toStdString());
}

// Member order matters: path is built from folder, and source, declared last, is destroyed first,
// before the folder is removed from under it. The constructor's body runs after all three exist,
// so it can write the first two readings.
class Following : public ::testing::Test {
protected:
    Following() { Append(path, kHeader + Line(0) + Line(1)); }

    void OpenAndLoad() {
        QSignalSpy loaded(&source, &RecordingSource::loaded);
        source.Open(path.toStdString());
        ASSERT_TRUE(loaded.wait(5000));
    }
    std::size_t ReadingCount() const { return source.File().readings.size(); }

    // Milliseconds until the source tells of appended lines.
    qint64 AppendAndWait(const std::string& bytes) {
        QSignalSpy grown(&source, &RecordingSource::grown);
        QElapsedTimer timer;
        timer.start();
        Append(path, bytes);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a timeout the time returned is about 2000, so a caller's limit of 1000 fails too.
        EXPECT_TRUE(grown.wait(2000));
        return timer.elapsed();
    }

    QTemporaryDir folder;
    QString path = folder.filePath("U_data.txt");
    RecordingSource source;
};

TEST_F(Following, ShowsAppendedReadingsWithinASecondWithoutReadingAgain) {
    OpenAndLoad();
    ASSERT_EQ(ReadingCount(), 2U);
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    EXPECT_LT(AppendAndWait(Line(2)), 1000);
    EXPECT_EQ(ReadingCount(), 3U);
    // Half a line waits for the rest.
    AppendAndWait("12:00:03 +23.0");
    EXPECT_EQ(ReadingCount(), 3U);
    // Completes the half line to +23.000, ends the first recording and starts a second one with a
    // single reading: 3 + 1 + 1 = 5.
    AppendAndWait("00    +1000.000\r\nend recording\r\r\n" + kHeader + Line(4));
    EXPECT_EQ(ReadingCount(), 5U);
    ASSERT_EQ(source.File().recordings.size(), 2U);
    EXPECT_TRUE(source.File().recordings[0].Ended());
    EXPECT_EQ(source.File().readings[3].milliCelsius, 23000);
    // No loaded since the first load shows that the lines were added without reading the file
    // again.
    EXPECT_EQ(loaded.count(), 0);
    const Readings& readings = source.File().readings;
    // The highest value is the last line appended, Line(4) at 24 °C, so the pyramid must have
    // grown along with the readings.
    EXPECT_EQ(source.Pyramid().Query(readings, 0, readings.size()).maxMilliCelsius, 24000);
}

TEST_F(Following, ReadsAShrunkFileAnew) {
    OpenAndLoad();
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    std::filesystem::resize_file(path.toStdString(), kHeader.size() + Line(0).size());
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_EQ(ReadingCount(), 1U);
    // Following goes on from the new, shorter end: one reading left and two appended make three.
    EXPECT_LT(AppendAndWait(Line(1) + Line(2)), 1000);
    EXPECT_EQ(ReadingCount(), 3U);
}

TEST_F(Following, ReadsAReplacedFileAnew) {
    OpenAndLoad();
    const QString other = folder.filePath("other.txt");
    Append(other, kHeader + Line(5) + Line(6) + Line(7) + "end recording\r\r\n");
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    // The path now names another file, whose content was complete before the rename.
    std::filesystem::rename(other.toStdString(), path.toStdString());
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_EQ(ReadingCount(), 3U);
    EXPECT_EQ(source.File().readings.front().milliCelsius, 25000);
    EXPECT_LT(AppendAndWait(kHeader + Line(8)), 1000);
    EXPECT_EQ(ReadingCount(), 4U);
}

// Written over where it lies: same file, perhaps the same size, other bytes.
struct Rewrite {
    const char* name;
    std::string bytes;
};

class WrittenOver : public Following, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(WrittenOver, IsReadAnew) {
    OpenAndLoad();
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    // As cp does it: the same inode, emptied and filled.
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << GetParam().bytes;
    ASSERT_TRUE(loaded.wait(2000));
    // The same bytes parsed directly give the readings to expect.
    RecordingParser expected;
    expected.Feed(GetParam().bytes);
    ASSERT_EQ(ReadingCount(), expected.File().readings.size());
    EXPECT_EQ(source.File().readings.back().milliCelsius,
              expected.File().readings.back().milliCelsius);
}

// The fixture's file holds Line(0) and Line(1). SameSizeSameEnd keeps both its length and its last
// line, so only the first reading tells the two apart. The names become part of the test names and
// must be unique, of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rewrites, WrittenOver,
                         ::testing::Values(Rewrite{"Longer", kHeader + Line(7) + Line(8) + Line(9)},
                                           Rewrite{"SameSize", kHeader + Line(3) + Line(4)},
                                           Rewrite{"SameSizeSameEnd", kHeader + Line(5) + Line(1)}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Following, SaysWhenTheFileIsDeletedAndKeepsItsReadings) {
    OpenAndLoad();
    QSignalSpy gone(&source, &RecordingSource::fileGone);
    std::filesystem::remove(path.toStdString());
    ASSERT_TRUE(gone.wait(2000));
    // The signal's argument is true when the file has gone and false once it is back.
    EXPECT_TRUE(gone.last().at(0).toBool());
    EXPECT_EQ(ReadingCount(), 2U);
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    Append(path, kHeader + Line(5));
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_FALSE(gone.last().at(0).toBool());
    EXPECT_EQ(ReadingCount(), 1U);
}

TEST_F(Following, ReadsAFileThatAppearsLater) {
    const QString later = folder.filePath("later.txt");
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    source.Open(later.toStdString());
    Append(later, kHeader + Line(0));
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_EQ(ReadingCount(), 1U);
}

// The logger's folder: a file a day, the last one growing, the next one coming
// at midnight.
class FollowingDays : public ::testing::Test {
protected:
    QString Day(int day) const {
        return QDir(days).filePath(QStringLiteral("teskvarnol-2026-12-%1.csv").arg(day));
    }
    // As with Line, the second is also the temperature: Row(17, 3) reads 3.000 °C, at
    // 12:00:03.250.
    static std::string Row(int day, int second) {
        char row[64];
        std::snprintf(row, sizeof row, "2026-12-%02dT12:00:%02d.250+01:00,%d.000,1000.000\r\n", day,
                      second, second);
        return row;
    }
    void OpenAndLoad() {
        QSignalSpy loaded(&source, &RecordingSource::loaded);
        source.Open(days.toStdString());
        ASSERT_TRUE(loaded.wait(5000));
    }
    void AppendAndWait(const QString& path, const std::string& bytes) {
        QSignalSpy grown(&source, &RecordingSource::grown);
        Append(path, bytes);
        ASSERT_TRUE(grown.wait(2000));
    }

    const std::string header = "time,celsius,ohms\r\n";
    QTemporaryDir folder;
    QString days = folder.path();
    RecordingSource source;
};

TEST_F(FollowingDays, ReadsNewRowsAndNewDaysAsTheyComeWithoutReadingAgain) {
    // The folder the logger is to write to, named before it is made.
    days = folder.filePath("data");
    source.Open(days.toStdString());
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    ASSERT_TRUE(QDir().mkdir(days));
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_TRUE(source.File().recordings.empty());
    // Forgets the load of the empty folder, so that the count at the end covers only what the rows
    // and the new day caused.
    loaded.clear();
    AppendAndWait(Day(16), header + Row(16, 0));
    EXPECT_EQ(source.FirstDate(),
              QDate(2026, 12, 16).toJulianDay() - QDate(1970, 1, 1).toJulianDay());
    AppendAndWait(Day(16), Row(16, 1));
    AppendAndWait(Day(17), header + Row(17, 2) + "garbage\r\n");
    AppendAndWait(Day(17), Row(17, 3));
    const RecordingFile& file = source.File();
    ASSERT_EQ(file.recordings.size(), 2U);
    ASSERT_EQ(file.readings.size(), 4U);
    // Times run on from midnight of the first day: one day of 86400 s, then 12:00:02 as 43202 s,
    // and the row's 250 ms.
    EXPECT_EQ(file.readings[2].Milliseconds(), (86400 + 43202) * 1000 + 250);
    EXPECT_EQ(file.readings[3].milliCelsius, 3000);
    ASSERT_EQ(file.problems.size(), 1U);
    // The line is counted within its own day's file: header, row, then garbage as the third.
    EXPECT_EQ(file.FileLineOf(file.problems[0].line),
              std::pair(std::string_view("teskvarnol-2026-12-17.csv"), std::size_t{3}));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(source.Pyramid().Query(file.readings, 0, file.readings.size()).maxMilliCelsius, 3000);
}

TEST_F(FollowingDays, ReadsEverythingAgainWhenAnEarlierDayChanges) {
    Append(Day(16), header + Row(16, 0));
    Append(Day(17), header + Row(17, 1));
    OpenAndLoad();
    ASSERT_EQ(source.File().readings.size(), 2U);
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    // Only the last day is expected to grow, so a change to the 16th means a full load: two new
    // rows and the 17th's one make three.
    std::ofstream(Day(16).toStdString(), std::ios::binary | std::ios::trunc)
        << header + Row(16, 5) + Row(16, 6);
    ASSERT_TRUE(loaded.wait(2000));
    ASSERT_EQ(source.File().readings.size(), 3U);
    EXPECT_EQ(source.File().readings[0].milliCelsius, 5000);
}

} // namespace
