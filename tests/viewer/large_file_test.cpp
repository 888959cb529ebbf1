#include "commands/run_command.h"
#include "viewer/viewer_window.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kReadings = 10'000'000;
constexpr int kReadingsPerDay = 86400;

// Ten million readings, one a second, a recording a day, as the reader writes them.
void WriteLargeFile(const QString& path) {
    std::string day;
    for (int second = 0; second < kReadingsPerDay; ++second) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d %+-9.3f  %+-9.3f\r\n", second / 3600,
                      second / 60 % 60, second % 60, 20.0 + second % 600 / 100.0,
                      1077.0 + second % 600 * 0.385);
        day += line;
    }
    std::ofstream file(path.toStdString(), std::ios::binary);
    const std::string header = "Time       t(C)        R(ohm)\r\r\n";
    const std::string end = "end recording\r\r\n";
    for (int left = kReadings; left > 0; left -= kReadingsPerDay) {
        // The last recording is shorter: 10,000,000 - 115 * 86,400 leaves 64,000 lines.
        const std::size_t lines = std::min(left, kReadingsPerDay);
        file << header;
        file.write(day.data(),
                   static_cast<std::streamsize>(lines * (day.size() / kReadingsPerDay)));
        file << end;
    }
}

// Threads that keep every core busy, as other work on the machine does.
class Load {
public:
    Load() {
        // hardware_concurrency() may return 0, so at least two threads are started.
        for (unsigned i = 0; i < std::max(2U, std::thread::hardware_concurrency()); ++i) {
            m_threads.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!m_stop) {
                    spin = spin + 1;
                }
            });
        }
    }
    ~Load() {
        // Set before joining, or the loops would never end and join() would block forever.
        m_stop = true;
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

private:
    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_threads;
};

TEST(LargeFile, OpensAndClosesAgainAndAgainOnABusyMachine) {
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    WriteLargeFile(path);
    const Load load;
    // Windows closed ever later into the reading, then one that reads it all.
    for (int round = 1; round <= 4; ++round) {
        ViewerWindow window;
        window.show();
        window.Open(path.toStdString());
        QTest::qWait(250 * round);
        window.close();
    }
    ViewerWindow window;
    window.show();
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    const LoadProgress& progress = *window.findChild<LoadProgress*>();
    // Whether the progress was seen while the file was read.
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { shown = shown || progress.isVisible(); });
    look.start(10);
    QElapsedTimer reading;
    reading.start();
    window.Open(path.toStdString());
    ASSERT_TRUE(loaded.wait(150'000));
    look.stop();
    // A reading that takes a while shows its progress, one that is quick none.
    const std::chrono::milliseconds took(reading.elapsed());
    if (took >= 2 * LoadProgress::kShowAfter) {
        EXPECT_TRUE(shown) << took.count() << " ms";
    } else if (took < LoadProgress::kShowAfter) {
        EXPECT_FALSE(shown) << took.count() << " ms";
    }
    EXPECT_FALSE(progress.isVisible());
    RecordingList& list = *window.Recordings();
    const int days = (kReadings + kReadingsPerDay - 1) / kReadingsPerDay;
    EXPECT_EQ(list.rowCount(), days);
    // The newest recording, the one plotted, is the row the list shows.
    EXPECT_EQ(list.Chosen(), std::vector<std::size_t>{static_cast<std::size_t>(days - 1)});
    EXPECT_TRUE(list.viewport()->rect().contains(
        list.visualRect(list.model()->index(days - 1, 0)).center()));
    EXPECT_EQ(window.Source()->File().readings.size(), static_cast<std::size_t>(kReadings));
}

// A file of 64 GiB of which only its first block was written, a header and a
// reading, the rest a hole, as a copy or a crash can leave one: read at once,
// its hole taken for the one line too long that its zeros make, by the summary,
// the export and the window, without asking for room for the readings 64 GiB
// could hold.
TEST(LargeFile, ASparseFileIsReadWithoutItsHole) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("U_data.txt").toStdString();
    std::ofstream(path, std::ios::binary)
        << "Time       t(C)        R(ohm)\r\r\n14:03:27 +23.456    +1091.347\r\n";
    std::filesystem::resize_file(path, std::uintmax_t{64} << 30);
    const std::string problem = path + ":3: line too long: " + std::string(60, '?') + "\n";
    const auto run = [](std::vector<std::string> arguments, std::string& err) {
        std::ostringstream out;
        std::ostringstream errors;
        const int status =
            RunCommand(ParseArguments(arguments, kViewerProgram), kViewerProgram, out, errors);
        err = errors.str();
        return std::pair{status, out.str()};
    };
    std::string err;
    const auto [summaryStatus, summary] = run({"--summary", path}, err);
    EXPECT_EQ(summaryStatus, 0);
    EXPECT_NE(summary.find("\n  1  14:03:27.000"), std::string::npos) << summary;
    EXPECT_EQ(err, problem);
    const std::string csv = folder.filePath("out.csv").toStdString();
    EXPECT_EQ(run({"--csv", csv, path}, err).first, 0);
    EXPECT_EQ(err, problem);
    std::ifstream written(csv);
    std::string header;
    std::string row;
    std::string more;
    EXPECT_TRUE(std::getline(written, header) && std::getline(written, row));
    EXPECT_TRUE(row.starts_with("1,14:03:27.000,0.000,23.456,")) << row;
    EXPECT_FALSE(std::getline(written, more));

    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.show();
    window.Open(path);
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_EQ(window.Recordings()->rowCount(), 1);
    EXPECT_EQ(window.Source()->File().readings.size(), 1U);
    EXPECT_EQ(window.Problems()->count(), 1);
}

} // namespace
