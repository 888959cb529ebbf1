#include "ground_truth/child_process.h"
#include "ground_truth/instrument_process.h"
#include "ground_truth/line_fault_cases.h"
#include "ground_truth/record_check.h"
#include "instrument/usb_description.h"
#include "recording/logger_csv_parser.h"
#include "support/fake_serial_devices.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <thread>

// The logger's record held against what the instrument sent, over a bad line:
// the logger as a program with our serial driver over a pseudo-terminal, the
// simulated instrument on the far side logging every reply. Every row must be a
// reading sent, dated within 0.1 s of when its reply came, none twice; every
// reading lost must be counted in teskvarnol_data_errors_total and said in the
// journal, or the instrument's loss said; and rows come back after the fault.
// The cases run side by side, each with its own instrument, trees and logger.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int64_t kRowBoundUs = 100'000;
// A row's milliseconds are cut, not rounded; the instrument's clock is read
// just after its last byte went out.
constexpr std::int64_t kRowTruncationUs = 1'000;
constexpr auto kMostTimeACaseTakes = 90s;
constexpr std::size_t kCasesAtOnce = 16;
constexpr int kPortAttempts = 5;

int AnyFreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A local port nobody listens on just now, and none handed to another case.
int FreePort() {
    static std::mutex mutex;
    static std::set<int> handedOut;
    const std::lock_guard lock(mutex);
    for (;;) {
        const int port = AnyFreePort();
        if (handedOut.insert(port).second) {
            return port;
        }
    }
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every row of every day's file, by its values and its instant.
std::vector<RecordedReading> LoggedRows(const fs::path& folder) {
    std::vector<RecordedReading> rows;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") {
            continue;
        }
        std::istringstream file(FileText(entry.path()));
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            LoggerCsvRow row;
            if (ParseLoggerCsvRow(line, row) != LoggerCsvRowParse::Read) {
                continue;
            }
            const std::int64_t seconds =
                std::chrono::sys_days(row.date).time_since_epoch().count() * 86400 +
                row.secondOfDay - row.utcOffsetSeconds;
            rows.push_back({row.milliCelsius, row.milliOhms,
                            seconds * 1'000'000 + row.millisecond * 1'000, line});
        }
    }
    return rows;
}

std::uint64_t DataErrorsServed(const std::string& metrics) {
    static const std::regex counter(R"(teskvarnol_data_errors_total\{[^}]*\} (\d+))");
    std::smatch match;
    return std::regex_search(metrics, match, counter) ? std::stoull(match[1]) : 0;
}

struct CaseOutcome {
    std::string setUpFailure;
    RecordVerdict verdict;
    RecordCheck check;
    std::string journal;
};

// One bad line from the logger's start until recording has had its chance to
// come back after the fault.
class LoggerOverABadLine {
public:
    LoggerOverABadLine(const LineFaultCase& lineCase, const fs::path& folder)
        : m_case(lineCase), m_folder(folder) {}

    CaseOutcome Run() {
        CaseOutcome outcome;
        fs::create_directories(m_folder / "data");
        const std::string farSide = m_instrument.Start(InstrumentArguments(1));
        if (farSide.empty()) {
            outcome.setUpFailure = "the instrument did not start";
            return outcome;
        }
        m_devices.Add(0, kUsbDescription, "TV000001", farSide);
        int port = 0;
        std::unique_ptr<ChildProcess> logger;
        // A port another test took meanwhile ends the logger at start: another one.
        for (int attempt = 0; attempt < kPortAttempts && !Serving(logger.get(), port); ++attempt) {
            port = FreePort();
            logger = StartLogger(port);
        }
        const auto deadline = std::chrono::steady_clock::now() + kMostTimeACaseTakes;
        while (std::chrono::steady_clock::now() < deadline && logger->Running() &&
               ReadingsSentAfterFault(ReadSentLog(Log()), Faulty()) < kReadingsAfterFault) {
            std::this_thread::sleep_for(50ms);
            if (!m_instrument.Running()) {
                PlugInAgain();
            }
        }
        outcome.check.recordingEnd = NowUs() - 2 * kRowBoundUs;
        std::this_thread::sleep_for(2 * std::chrono::microseconds(kRowBoundUs));
        httplib::Client metrics("127.0.0.1", port);
        const auto served = metrics.Get("/metrics");
        logger->Stop();
        outcome.journal = FileText(m_folder / "journal");
        outcome.check.datedWithinBound = [](const RecordedReading& row, const SentReading& reply) {
            return row.dated >= reply.firstByte - kRowTruncationUs &&
                   row.dated <= reply.lastByte + kRowBoundUs;
        };
        outcome.check.faultAsked = Faulty();
        outcome.check.dataErrorsSaid = served ? DataErrorsServed(served->body) : 0;
        outcome.check.outageSaid = outcome.journal.find("lost the instrument") != std::string::npos;
        outcome.verdict =
            CheckRecord(ReadSentLog(Log()), LoggedRows(m_folder / "data"), outcome.check);
        if (!served) {
            outcome.setUpFailure = "the metrics were not served";
        }
        return outcome;
    }

private:
    fs::path Log() const { return m_folder / "sent.log"; }

    std::unique_ptr<ChildProcess> StartLogger(int port) const {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{LOGGER_PATH, "--data-dir", (m_folder / "data").string(),
                                     "--interval", "0.2", "--metrics",
                                     "127.0.0.1:" + std::to_string(port)},
            std::vector<std::string>{"LD_PRELOAD=" TTY_ROOTS_PRELOAD_PATH,
                                     "TVTTY_TEST_SYSFS=" + m_devices.SysfsRoot(),
                                     "TVTTY_TEST_DEV=" + m_devices.DevRoot(),
                                     "TVTTY_TEST_SYSTEM=" + m_devices.SystemRoot()},
            (m_folder / "journal").string());
    }

    // Waits until the logger answers a scrape; false once it has ended instead.
    static bool Serving(ChildProcess* logger, int port) {
        if (logger == nullptr) {
            return false;
        }
        httplib::Client metrics("127.0.0.1", port);
        metrics.set_connection_timeout(std::chrono::milliseconds(200));
        while (logger->Running()) {
            if (metrics.Get("/metrics")) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    bool Faulty() const { return !m_case.fault.empty(); }

    std::vector<std::string> InstrumentArguments(std::uint64_t firstCommand) const {
        std::vector<std::string> arguments{"--counting", "--first", std::to_string(firstCommand),
                                           "--log", Log().string()};
        if (Faulty() && firstCommand == 1) {
            arguments.insert(arguments.end(),
                             {"--fault", m_case.fault, "--at", std::to_string(kFaultAtCommand)});
        }
        return arguments;
    }

    // The instrument went away: a new one on a terminal of its own where the
    // device node leads, counting on from the commands the last one had.
    void PlugInAgain() {
        const SentLogContents sent = ReadSentLog(Log());
        const std::uint64_t next = sent.commands.empty() ? 1 : sent.commands.back().first + 1;
        const std::string farSide = m_instrument.Start(InstrumentArguments(next));
        const fs::path node = fs::path(m_devices.DevRoot()) / "ttyUSB0";
        fs::remove(node);
        fs::create_symlink(farSide, node);
    }

    const LineFaultCase& m_case;
    fs::path m_folder;
    InstrumentProcess m_instrument;
    FakeSerialDevices m_devices;
};

TEST(LoggerOverBadLines, RecordsOnlyWhatWasSentOnTimeAndSaysWhatItLost) {
    std::vector<LineFaultCase> cases = LineFaultCases();
    // One case alone, its folder kept to be looked at.
    const char* only = std::getenv("GROUND_TRUTH_CASE");
    if (only != nullptr) {
        std::erase_if(cases,
                      [only](const LineFaultCase& lineCase) { return lineCase.name != only; });
    }
    const fs::path root =
        fs::temp_directory_path() / ("logger-bad-lines-" + std::to_string(getpid()));
    std::vector<CaseOutcome> outcomes(cases.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (std::size_t worker = 0; worker < kCasesAtOnce; ++worker) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < cases.size(); i = next++) {
                outcomes[i] = LoggerOverABadLine(cases[i], root / cases[i].name).Run();
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const CaseOutcome& outcome = outcomes[i];
        EXPECT_EQ(outcome.setUpFailure, "");
        EXPECT_TRUE(outcome.verdict.Holds()) << outcome.verdict << "\njournal:\n"
                                             << outcome.journal;
        EXPECT_EQ(outcome.check.outageSaid, cases[i].outage) << outcome.journal;
        if (outcome.check.dataErrorsSaid > 0) {
            EXPECT_NE(outcome.journal.find("dropped"), std::string::npos) << outcome.journal;
        }
        std::cout << cases[i].name << ": " << outcome.verdict << ", data errors counted "
                  << outcome.check.dataErrorsSaid << "\n";
    }
    if (only == nullptr) {
        fs::remove_all(root);
    }
}

} // namespace
