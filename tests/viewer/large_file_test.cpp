#include "viewer/viewer_window.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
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
    window.Open(path.toStdString());
    // A load that takes longer than a second shows its progress by then; a
    // machine that reads it all sooner has nothing to show.
    if (loaded.isEmpty() && !loaded.wait(1000)) {
        EXPECT_TRUE(window.findChild<LoadProgress*>()->isVisible());
        ASSERT_TRUE(loaded.wait(150'000));
    }
    EXPECT_FALSE(window.findChild<LoadProgress*>()->isVisible());
    RecordingList& list = *window.Recordings();
    const int days = (kReadings + kReadingsPerDay - 1) / kReadingsPerDay;
    EXPECT_EQ(list.rowCount(), days);
    // The newest recording, the one plotted, is the row the list shows.
    EXPECT_EQ(list.Chosen(), std::vector<std::size_t>{static_cast<std::size_t>(days - 1)});
    EXPECT_TRUE(list.viewport()->rect().contains(
        list.visualRect(list.model()->index(days - 1, 0)).center()));
    EXPECT_EQ(window.Source()->File().readings.size(), static_cast<std::size_t>(kReadings));
}

} // namespace
