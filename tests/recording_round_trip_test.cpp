#include "platform/wall_clock.h"
#include "recording/recording_parser.h"
#include "support/data_file.h"
#include "support/reader_test.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

// Thousandths as a value text on screen says them: "+23.500   " is 23500.
std::int32_t Milli(const std::string& shown) {
    QString digits = QString::fromStdString(shown).trimmed();
    digits.remove('.');
    return digits.toInt();
}

class RecordingRoundTrip : public ReaderTest {
protected:
    RecordingRoundTrip() { FixCurrentTimeForTesting(kFixedTime); }
};

// What the reader records from the simulated instrument is what the viewer reads
// back: the readings the dialog showed, at the time it wrote, in one recording.
TEST_F(RecordingRoundTrip, TheViewersParserReadsBackWhatTheDialogShowed) {
    constexpr int kReadings = 5;
    std::vector<Reading> shown;
    Run([&](const ReaderUser& reader) {
        reader.Start();
        reader.Click(IDC_REC);
        for (int i = 0; i < kReadings; ++i) {
            // A minute between readings, so that the room's temperature moves.
            reader.Tick(60'000);
            shown.push_back(
                {0, Milli(reader.Text(IDC_TEMP_C)), Milli(reader.Text(IDC_RESISTANCE))});
        }
        reader.Click(IDC_END);
    });

    RecordingParser parser;
    parser.Feed(FileBytes());
    parser.Finish();
    const RecordingFile& file = parser.File();
    ASSERT_EQ(file.recordings.size(), 1U);
    EXPECT_TRUE(file.recordings[0].Ended());
    EXPECT_TRUE(file.problems.empty());
    const auto readings = file.ReadingsOf(file.recordings[0]);
    ASSERT_EQ(readings.size(), shown.size());
    const std::tm* local = std::localtime(&kFixedTime);
    const std::int32_t written = local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(readings[i].Milliseconds(), std::int64_t{written} * 1000) << i;
        EXPECT_EQ(readings[i].milliCelsius, shown[i].milliCelsius) << i;
        EXPECT_EQ(readings[i].milliOhms, shown[i].milliOhms) << i;
    }
    EXPECT_NE(shown.front().milliCelsius, shown.back().milliCelsius);
}

} // namespace
