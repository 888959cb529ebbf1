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
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

// The reader's record held against what the instrument sent, over a bad line:
// the dialog with our serial driver over a pseudo-terminal, REC on, the
// simulated instrument on the far side logging every reply.

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTickPeriod = 200ms;
// The instrument answers well within a tick.
constexpr int kThinkMs = 10;
// A reply's last byte may reach the reader's queue this much after the
// instrument wrote it.
constexpr std::int64_t kDeliveryUs = 20'000;
constexpr int kMostTicks = 300;
constexpr auto kLongestRealTimeRun = 90s;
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
                {reading.milliCelsius, reading.milliOhms, reading.secondOfDay, line});
        }
    }
    return recorded;
}

// The dialog over the instrument's terminal, REC on, what the screen said noted
// at every decoded reply, and the file held against the instrument's log.
class ReaderRecord : public ::testing::TestWithParam<LineFaultCase> {
protected:
    void StartInstrument(std::vector<std::string> arguments) {
        REQUIRE_DRIVER(driver);
        arguments.insert(arguments.end(), {"--counting", "--log", m_log.string()});
        if (FaultAsked()) {
            arguments.insert(arguments.end(), {"--fault", GetParam().fault, "--at",
                                               std::to_string(kFaultAtCommand)});
        }
        const std::string farSide = m_instrument.Start(arguments);
        ASSERT_FALSE(farSide.empty());
        devices.Add(0, kUsbDescription, "TV000001", farSide);
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
    }

    bool FaultAsked() const { return !GetParam().fault.empty(); }
    bool Done() const {
        return ReadingsSentAfterFault(ReadSentLog(m_log), FaultAsked()) >= kReadingsAfterFault;
    }

    // A decoded reply flips the heartbeat: what came with it is on screen.
    void NoteWhatTheScreenShows() {
        const bool heartbeat = Checked(dlg, IDC_HEARTBEAT);
        if (heartbeat == m_heartbeat) {
            return;
        }
        m_heartbeat = heartbeat;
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

    void RecordThroughTheFault(const std::function<void()>& run) {
        RunModal(dlg, [&] {
            ClickButton(dlg, IDC_START);
            ClickButton(dlg, IDC_REC);
            run();
            ClickButton(dlg, IDC_END);
            ClickButton(dlg, IDC_EXIT);
        });
    }

    void ExpectTheRecordTrue(RecordCheck check) const {
        const SentLogContents sent = ReadSentLog(m_log);
        check.faultAsked = FaultAsked();
        check.dataErrorsSaid = m_dataErrorsShown;
        check.outageSaid = !boxes.shown.empty();
        const RecordVerdict verdict = CheckRecord(sent, RecordedLines(), check);
        EXPECT_TRUE(verdict.Holds()) << verdict;
        EXPECT_EQ(check.outageSaid, GetParam().outage) << verdict;

        // Nor does the screen show a value that was not sent.
        check.datedWithinBound = [](const RecordedReading&, const SentReading&) { return true; };
        EXPECT_EQ(CheckRecord(sent, m_shown, check).untrue, 0U);
        std::cout << GetParam().name << ": " << verdict << ", data errors shown "
                  << m_dataErrorsShown << "\n";
    }

    const std::filesystem::path m_log = std::filesystem::current_path() / "sent.log";
    TtyDriver driver;
    FakeSerialDevices devices;
    InstrumentProcess m_instrument;
    RecordedBoxes boxes;
    CReaderDlg dlg;
    bool m_heartbeat = false;
    std::size_t m_dataErrorsShown = 0;
    std::vector<RecordedReading> m_shown;
};

// The test ticks the poll timer itself, a fifth of a second apart, and gives
// tick k the time of day noon + k seconds, so that a line's time names the tick
// that wrote it.
class ReaderOverABadLine : public ReaderRecord {
protected:
    void SetUp() override {
        StartInstrument({"--think-ms", std::to_string(kThinkMs)});
        FixCurrentTimeForTesting(m_noon);
    }

    // Ticks until recording has had its chance to come back after the fault,
    // or the run halted.
    void TickThroughTheFault() {
        dlg.KillTimer(ID_POLL_TIMER);
        const auto start = Clock::now();
        int ticksAfterHalt = 0;
        for (int k = 1; k <= kMostTicks && ticksAfterHalt < kTicksAfterHalt; ++k) {
            std::this_thread::sleep_until(start + k * kTickPeriod);
            FixCurrentTimeForTesting(m_noon + k);
            m_tickStart.push_back(NowUs());
            dlg.SendMessage(WM_TIMER, ID_POLL_TIMER);
            m_tickEnd.push_back(NowUs());
            NoteWhatTheScreenShows();
            if (!boxes.shown.empty()) {
                ++ticksAfterHalt;
            } else if (Done()) {
                break;
            }
        }
    }

    // Tick k wrote it: the reply had come by the end of that tick, and no
    // earlier tick began once its last byte was there.
    bool DatedWithinBound(const RecordedReading& line, const SentReading& reply) const {
        const auto k = static_cast<std::size_t>(line.dated - kNoon);
        if (line.dated - kNoon < 1 || k > m_tickStart.size()) {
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

    const std::time_t m_noon = NoonOfTheFixedDay();
    std::vector<std::int64_t> m_tickStart;
    std::vector<std::int64_t> m_tickEnd;
};

TEST_P(ReaderOverABadLine, RecordsOnlyWhatWasSentOnTimeAndSaysWhatItLost) {
    RecordThroughTheFault([&] { TickThroughTheFault(); });
    RecordCheck check;
    check.datedWithinBound = [this](const RecordedReading& line, const SentReading& reply) {
        return DatedWithinBound(line, reply);
    };
    check.recordingEnd = m_tickStart.back() - kDeliveryUs;
    ExpectTheRecordTrue(check);
}

INSTANTIATE_TEST_SUITE_P(BadLines, ReaderOverABadLine, ::testing::ValuesIn(LineFaultCases()),
                         [](const auto& info) { return info.param.name; });

// The same with the poll timer and the clock as a user's reader has them: a
// reading a second, the instrument thinking as long as the real one does. The
// file holds whole seconds, so a line's time bounds when it was written to that
// second.
class ReaderOverABadLineInRealTime : public ReaderRecord {
protected:
    void SetUp() override { StartInstrument({}); }

    void RunThroughTheFault() {
        const auto deadline = Clock::now() + kLongestRealTimeRun;
        std::optional<Clock::time_point> halted;
        while (Clock::now() < deadline && !Done() &&
               !(halted && Clock::now() > *halted + kPollPeriod * kTicksAfterHalt)) {
            ProcessPendingEvents();
            NoteWhatTheScreenShows();
            if (!halted && !boxes.shown.empty()) {
                halted = Clock::now();
            }
            std::this_thread::sleep_for(10ms);
        }
        m_end = NowUs();
    }

    std::int64_t m_end = 0;
};

TEST_P(ReaderOverABadLineInRealTime, RecordsOnlyWhatWasSentOnTimeAndSaysWhatItLost) {
    RecordThroughTheFault([&] { RunThroughTheFault(); });
    RecordCheck check;
    check.datedWithinBound = [](const RecordedReading& line, const SentReading& reply) {
        const auto secondOfDay = [](std::int64_t us) {
            const std::time_t seconds = us / 1'000'000;
            const std::tm local = *std::localtime(&seconds);
            return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) +
                   static_cast<double>(us % 1'000'000) / 1e6;
        };
        // Seconds from the reply to the start of the line's second, midnight aside.
        const auto since = [&](std::int64_t us) {
            return std::remainder(line.dated - secondOfDay(us), 86400.0);
        };
        const double poll = std::chrono::duration<double>(kPollPeriod).count();
        return since(reply.firstByte) > -1.0 &&
               since(reply.lastByte) <= poll + static_cast<double>(kDeliveryUs) / 1e6;
    };
    check.recordingEnd = m_end - std::chrono::microseconds(kPollPeriod).count() - kDeliveryUs;
    ExpectTheRecordTrue(check);
}

INSTANTIATE_TEST_SUITE_P(BadLinesInRealTime, ReaderOverABadLineInRealTime,
                         ::testing::Values(LineFaultCase{"NoiseBefore7", "noise-before:7"},
                                           LineFaultCase{"NoiseInside12", "noise-inside:12"},
                                           LineFaultCase{"Doubled", "doubled"},
                                           LineFaultCase{"LateAfterNoise", "late-after-noise"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
