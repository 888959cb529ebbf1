#include "ground_truth/instrument_process.h"
#include "ground_truth/line_fault_cases.h"
#include "ground_truth/record_check.h"
#include "instrument/usb_description.h"
#include "measure/poll_timer.h"
#include "platform/wall_clock.h"
#include "recording/line_format.h"
#include "res/resource.h"
#include "support/data_file.h"
#include "support/dialog_screen.h"
#include "support/fake_serial_devices.h"
#include "support/recorded_boxes.h"
#include "support/tty_driver.h"
#include "ui/reader_dlg.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

// The reader's record held against what the instrument sent, over a bad line:
// the dialog with our serial driver over a pseudo-terminal, REC on, the
// simulated instrument on the far side logging every reply. The test ticks the
// poll timer itself, a tenth of a second apart, and gives tick k the time of day
// noon + k seconds, so that a line's time names the tick that wrote it.

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTickPeriod = 100ms;
// The instrument answers well within a tick.
constexpr int kThinkMs = 10;
// A reply's last byte may reach the reader's queue this much after the
// instrument wrote it.
constexpr std::int64_t kDeliveryUs = 20'000;
constexpr int kMostTicks = 300;
constexpr int kTicksAfterHalt = 3;
constexpr std::int32_t kNoon = 12 * 3600;

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::time_t NoonOfTheFixedDay() {
    const std::time_t fixed = kFixedTime;
    std::tm day = *std::localtime(&fixed);
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

// The reading lines of the data file, by their values and the tick they name.
std::vector<RecordedReading> RecordedLines() {
    std::vector<RecordedReading> recorded;
    std::istringstream file(FileBytes());
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ReadingLine reading;
        if (ParseReadingLine(line, reading) == ReadingParse::Read) {
            recorded.push_back(
                {reading.milliCelsius, reading.milliOhms, reading.secondOfDay - kNoon, line});
        }
    }
    return recorded;
}

class ReaderOverABadLine : public ::testing::TestWithParam<LineFaultCase> {
protected:
    void SetUp() override {
        REQUIRE_DRIVER(driver);
        std::vector<std::string> arguments{"--counting", "--think-ms", std::to_string(kThinkMs),
                                           "--log", m_log.string()};
        if (!GetParam().fault.empty()) {
            arguments.insert(arguments.end(), {"--fault", GetParam().fault, "--at",
                                               std::to_string(kFaultAtCommand)});
        }
        const std::string farSide = m_instrument.Start(arguments);
        ASSERT_FALSE(farSide.empty());
        devices.Add(0, kUsbDescription, "TV000001", farSide);
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
        FixCurrentTimeForTesting(m_noon);
    }

    bool FaultAsked() const { return !GetParam().fault.empty(); }

    // Ticks until recording has had its chance to come back after the fault,
    // or the run halted; counts what the screen says on the way.
    void TickThroughTheFault() {
        const auto start = Clock::now();
        bool heartbeat = Checked(dlg, IDC_HEARTBEAT);
        int ticksAfterHalt = 0;
        for (int k = 1; k <= kMostTicks && ticksAfterHalt < kTicksAfterHalt; ++k) {
            std::this_thread::sleep_until(start + k * kTickPeriod);
            FixCurrentTimeForTesting(m_noon + k);
            m_tickStart.push_back(NowUs());
            dlg.SendMessage(WM_TIMER, ID_POLL_TIMER);
            m_tickEnd.push_back(NowUs());
            const bool shown = Checked(dlg, IDC_HEARTBEAT);
            const bool flipped = shown != heartbeat;
            heartbeat = shown;
            if (flipped) {
                NoteWhatTheScreenShows();
            }
            if (!boxes.shown.empty()) {
                ++ticksAfterHalt;
            } else if (ReadingsSentAfterFault(ReadSentLog(m_log), FaultAsked()) >=
                       kReadingsAfterFault) {
                break;
            }
        }
    }

    void NoteWhatTheScreenShows() {
        const std::string fahrenheit = ControlText(dlg, IDC_TEMP_F);
        if (fahrenheit == "USB data error") {
            ++m_dataErrorsShown;
            return;
        }
        const std::string celsius = ControlText(dlg, IDC_TEMP_C);
        if (celsius.find_first_of("0123456789") != std::string::npos) {
            m_shown.push_back({ToMilli(celsius), ToMilli(ControlText(dlg, IDC_RESISTANCE)), 0,
                               "shown: " + celsius + " " + ControlText(dlg, IDC_RESISTANCE)});
        }
    }

    // Tick k wrote it: the reply had come by the end of that tick, and no
    // earlier tick began once its last byte was there.
    bool DatedWithinBound(const RecordedReading& line, const SentReading& reply) const {
        const auto k = static_cast<std::size_t>(line.dated);
        if (line.dated < 1 || k > m_tickStart.size()) {
            return false;
        }
        if (reply.firstByte > m_tickEnd[k - 1]) {
            return false;
        }
        for (std::size_t j = 1; j < k; ++j) {
            if (m_tickStart[j - 1] >= reply.lastByte + kDeliveryUs) {
                return false;
            }
        }
        return true;
    }

    const std::filesystem::path m_log = std::filesystem::current_path() / "sent.log";
    const std::time_t m_noon = NoonOfTheFixedDay();
    TtyDriver driver;
    FakeSerialDevices devices;
    InstrumentProcess m_instrument;
    RecordedBoxes boxes;
    CReaderDlg dlg;
    std::vector<std::int64_t> m_tickStart;
    std::vector<std::int64_t> m_tickEnd;
    std::size_t m_dataErrorsShown = 0;
    std::vector<RecordedReading> m_shown;
};

TEST_P(ReaderOverABadLine, RecordsOnlyWhatWasSentOnTimeAndSaysWhatItLost) {
    RunModal(dlg, [&] {
        ClickButton(dlg, IDC_START);
        dlg.KillTimer(ID_POLL_TIMER);
        ClickButton(dlg, IDC_REC);
        TickThroughTheFault();
        ClickButton(dlg, IDC_END);
        ClickButton(dlg, IDC_EXIT);
    });
    const SentLogContents sent = ReadSentLog(m_log);
    RecordCheck check;
    check.datedWithinBound = [this](const RecordedReading& line, const SentReading& reply) {
        return DatedWithinBound(line, reply);
    };
    check.recordingEnd = m_tickStart.back() - kDeliveryUs;
    check.faultAsked = FaultAsked();
    check.dataErrorsSaid = m_dataErrorsShown;
    check.outageSaid = !boxes.shown.empty();
    const RecordVerdict verdict = CheckRecord(sent, RecordedLines(), check);
    EXPECT_TRUE(verdict.Holds()) << verdict;
    EXPECT_EQ(check.outageSaid, GetParam().outage) << verdict;

    RecordCheck screen = check;
    screen.datedWithinBound = [](const RecordedReading&, const SentReading&) { return true; };
    EXPECT_EQ(CheckRecord(sent, m_shown, screen).untrue, 0U);
    std::cout << GetParam().name << ": " << verdict << ", data errors shown " << m_dataErrorsShown
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(BadLines, ReaderOverABadLine, ::testing::ValuesIn(LineFaultCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
