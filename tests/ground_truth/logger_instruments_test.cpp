#include "ground_truth/child_process.h"
#include "ground_truth/instrument_process.h"
#include "ground_truth/line_fault_cases.h"
#include "ground_truth/logger_record.h"
#include "ground_truth/record_check.h"
#include "instrument/usb_description.h"
#include "support/fake_serial_devices.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <thread>

// One logger and several instruments plugged into one machine, each the
// simulated instrument behind a pseudo-terminal of its own with a serial
// number of its own, found by the logger with no configuration through our
// serial driver, some of them plugged in while it runs: one fed line noise,
// one unplugged and plugged back, one whose rows cannot be written. Each instrument's rows are held
// against its own instrument's log, as one instrument's are; the one unplugged must be said, the
// others must lose nothing and say nothing of it. One /metrics serves them all, a real Prometheus
// scrapes it, and the example alert rules find the unplugged one down, and no other.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counting apart: each instrument's readings have values no other sends.
constexpr std::uint64_t kCommandsApart = 3000;
// The unplug comes once Prometheus has seen every instrument up.
constexpr std::uint64_t kUnplugAtCommand = 60;
// Long enough for a few scrapes and rule evaluations to see it down.
constexpr auto kLongestAway = 20s;
constexpr auto kMostTimeTheRunTakes = 120s;

struct InstrumentRole {
    std::string serial;
    // The instrument's --fault, empty for a clean line.
    std::string fault;
    std::uint64_t faultAt = kFaultAtCommand;
    // Pulled out when its fault closes the terminal, plugged back later.
    bool unplugged = false;
    // Its folder cannot be made (a file stands at its name), as a full disk
    // takes every row: each is counted, none written.
    bool unwritable = false;
    // Plugged in once the logger serves its metrics, not before it starts.
    bool pluggedInLater = false;
};

// One simulated instrument as the machine shows it: a ttyUSB of its own.
class PluggedInstrument {
public:
    PluggedInstrument(InstrumentRole role, int number, const fs::path& folder,
                      FakeSerialDevices& devices)
        : m_role(std::move(role)), m_number(number), m_log(folder / (m_role.serial + ".log")),
          m_devices(devices) {}

    const InstrumentRole& Role() const { return m_role; }
    const fs::path& Log() const { return m_log; }
    bool Faulty() const { return !m_role.fault.empty(); }
    bool Away() const { return m_away; }
    bool EverPlugged() const { return m_everPlugged; }

    bool PlugIn() {
        const SentLogContents sent = ReadSentLog(m_log);
        const std::uint64_t first = sent.commands.empty()
                                        ? 1 + kCommandsApart * static_cast<std::uint64_t>(m_number)
                                        : sent.commands.back().first + 1;
        std::vector<std::string> arguments{"--counting", "--first", std::to_string(first), "--log",
                                           m_log.string()};
        if (Faulty() && sent.commands.empty()) {
            arguments.insert(arguments.end(),
                             {"--fault", m_role.fault, "--at", std::to_string(m_role.faultAt)});
        }
        const std::string farSide = m_process.Start(arguments);
        if (farSide.empty()) {
            return false;
        }
        m_devices.Add(m_number, kUsbDescription, m_role.serial, farSide);
        m_away = false;
        m_everPlugged = true;
        return true;
    }

    // Its terminal closed by its fault: the kernel's entries for it go too.
    bool PullOutWhenClosed() {
        if (!m_everPlugged || m_away || m_process.Running()) {
            return false;
        }
        m_devices.Remove(m_number);
        m_away = true;
        return true;
    }

private:
    InstrumentRole m_role;
    int m_number;
    fs::path m_log;
    FakeSerialDevices& m_devices;
    InstrumentProcess m_process;
    bool m_away = false;
    bool m_everPlugged = false;
};

// Prometheus scraping the logger every second and evaluating the example
// alert rules as often, in a folder of its own.
class PrometheusServer {
public:
    PrometheusServer(const fs::path& folder, int loggerPort) : m_port(FreePort()) {
        const fs::path config = folder / "prometheus.yml";
        std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                              << "rule_files:\n  - " << ALERT_RULES_PATH << "\n"
                              << "scrape_configs:\n  - job_name: teskvarnol\n"
                              << "    static_configs:\n      - targets: ['127.0.0.1:" << loggerPort
                              << "']\n";
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{PROMETHEUS_PATH, "--config.file=" + config.string(),
                                     "--storage.tsdb.path=" + (folder / "tsdb").string(),
                                     "--web.listen-address=127.0.0.1:" + std::to_string(m_port)},
            std::vector<std::string>{}, (folder / "prometheus.err").string());
    }

    // The serial numbers of the series the query gives, and the value of each.
    std::map<std::string, std::string> Query(const std::string& query) const {
        httplib::Client client("127.0.0.1", m_port);
        const auto response =
            client.Get("/api/v1/query", httplib::Params{{"query", query}}, httplib::Headers{});
        std::map<std::string, std::string> values;
        if (!response || response->status != 200) {
            return values;
        }
        static const std::regex series(
            R"re(\{"metric":\{[^}]*"serial":"([^"]+)"[^}]*\},"value":\[[0-9.]+,"([^"]+)"\]\})re");
        for (auto it = std::sregex_iterator(response->body.begin(), response->body.end(), series);
             it != std::sregex_iterator(); ++it) {
            values[(*it)[1]] = (*it)[2];
        }
        return values;
    }

private:
    int m_port;
    std::unique_ptr<ChildProcess> m_process;
};

std::set<std::string> Serials(const std::map<std::string, std::string>& values,
                              const std::string& value = {}) {
    std::set<std::string> serials;
    for (const auto& [serial, v] : values) {
        if (value.empty() || v == value) {
            serials.insert(serial);
        }
    }
    return serials;
}

struct LabCase {
    const char* name;
    std::vector<InstrumentRole> roles;
};

class LoggerOfALab : public ::testing::TestWithParam<LabCase> {
protected:
    void TearDown() override { fs::remove_all(m_folder); }

    std::unique_ptr<ChildProcess> StartLogger(int port) const {
        return StartLoggerOverTty(m_folder, m_devices, port);
    }

    fs::path m_folder = fs::temp_directory_path() /
                        ("logger-lab-" + std::to_string(getpid()) + "-" + GetParam().name);
    FakeSerialDevices m_devices;
};

TEST_P(LoggerOfALab, LogsEveryInstrumentPluggedInEachAgainstItsOwnTruth) {
    fs::create_directories(m_folder / "data");
    for (const InstrumentRole& role : GetParam().roles) {
        if (role.unwritable) {
            std::ofstream(m_folder / "data" / role.serial) << "not a folder\n";
        }
    }
    std::vector<std::unique_ptr<PluggedInstrument>> instruments;
    for (const InstrumentRole& role : GetParam().roles) {
        instruments.push_back(std::make_unique<PluggedInstrument>(
            role, static_cast<int>(instruments.size()), m_folder, m_devices));
        if (!role.pluggedInLater) {
            ASSERT_TRUE(instruments.back()->PlugIn()) << role.serial;
        }
    }
    const int port = FreePort();
    const std::unique_ptr<ChildProcess> logger = StartLogger(port);
    ASSERT_TRUE(Serving(logger.get(), port)) << FileText(m_folder / "journal");
    const PrometheusServer prometheus(m_folder, port);

    // Plugged in while the logger runs, with nothing said to it: each is
    // logged within seconds, and served.
    std::map<std::string, std::chrono::steady_clock::time_point> pluggedAt;
    for (const auto& instrument : instruments) {
        if (instrument->Role().pluggedInLater) {
            ASSERT_TRUE(instrument->PlugIn()) << instrument->Role().serial;
            pluggedAt[instrument->Role().serial] = std::chrono::steady_clock::now();
        }
    }
    std::map<std::string, std::chrono::milliseconds> takenUpAfter;
    const auto noteTakenUp = [&] {
        httplib::Client client("127.0.0.1", port);
        const auto served = client.Get("/metrics");
        for (const auto& [serial, at] : pluggedAt) {
            if (!takenUpAfter.contains(serial) && served &&
                served->body.find("teskvarnol_up{serial=\"" + serial + "\"") != std::string::npos) {
                takenUpAfter[serial] = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - at);
            }
        }
    };

    // A second logger on the same folder is refused, and the first goes on.
    ChildProcess second({LOGGER_PATH, "--data-dir", (m_folder / "data").string()}, {},
                        (m_folder / "second.journal").string());
    EXPECT_EQ(second.Stop(0), 1);
    EXPECT_NE(FileText(m_folder / "second.journal").find(" is logged by another logger"),
              std::string::npos)
        << FileText(m_folder / "second.journal");

    // What was served and evaluated while one was away.
    std::set<std::string> upWhileAway;
    std::set<std::string> downWhileAway;
    std::set<std::string> alertedWhileAway;
    std::string metricsWhileAway;
    const auto deadline = std::chrono::steady_clock::now() + kMostTimeTheRunTakes;
    std::chrono::steady_clock::time_point awaySince;
    const auto allBack = [&] {
        for (const auto& instrument : instruments) {
            if (instrument->Away() ||
                ReadingsSentAfterFault(ReadSentLog(instrument->Log()), instrument->Faulty()) <
                    kReadingsAfterFault) {
                return false;
            }
        }
        return true;
    };
    while (std::chrono::steady_clock::now() < deadline && logger->Running() && !allBack()) {
        std::this_thread::sleep_for(50ms);
        noteTakenUp();
        for (const auto& instrument : instruments) {
            if (instrument->Role().unplugged && instrument->PullOutWhenClosed()) {
                awaySince = std::chrono::steady_clock::now();
            }
            if (!instrument->Away()) {
                continue;
            }
            // Plugged back once the logger has seen it gone and Prometheus has
            // evaluated the rules on it away.
            const auto alerted = prometheus.Query(
                "ALERTS{alertname=\"TeskvarnolInstrumentDown\",alertstate=\"pending\"}");
            const bool said =
                FileText(m_folder / "journal").find(instrument->Role().serial + ": unplugged") !=
                std::string::npos;
            if ((!alerted.empty() && said) ||
                std::chrono::steady_clock::now() - awaySince > kLongestAway) {
                alertedWhileAway = Serials(alerted);
                const auto up = prometheus.Query("teskvarnol_up");
                upWhileAway = Serials(up, "1");
                downWhileAway = Serials(up, "0");
                httplib::Client client("127.0.0.1", port);
                if (const auto served = client.Get("/metrics")) {
                    metricsWhileAway = served->body;
                }
                ASSERT_TRUE(instrument->PlugIn());
            }
        }
    }
    const std::int64_t recordingEnd = NowUs() - 2 * kRowBoundUs;
    std::this_thread::sleep_for(2 * std::chrono::microseconds(kRowBoundUs));
    httplib::Client client("127.0.0.1", port);
    const auto served = client.Get("/metrics");
    ASSERT_TRUE(served);
    EXPECT_EQ(logger->Stop(), 0);
    const std::string journal = FileText(m_folder / "journal");

    for (const auto& [serial, at] : pluggedAt) {
        ASSERT_TRUE(takenUpAfter.contains(serial)) << serial << " was never served";
        // The logger surveys the driver's list every 2 s, and opening one
        // takes under a second.
        EXPECT_LT(takenUpAfter[serial], kLongestAway) << serial;
        std::cout << GetParam().name << " " << serial << " plugged in while the logger ran: served "
                  << takenUpAfter[serial].count() << " ms later\n";
    }

    std::set<std::string> everyOther;
    std::set<std::string> away;
    for (const auto& instrument : instruments) {
        const std::string& serial = instrument->Role().serial;
        SCOPED_TRACE(serial);
        (instrument->Role().unplugged ? away : everyOther).insert(serial);
        if (instrument->Role().unwritable) {
            const std::regex counted("teskvarnol_readings_total\\{serial=\"" + serial +
                                     "\"[^}]*\\} (\\d+)\n[^]*teskvarnol_rows_not_written_total"
                                     "\\{serial=\"" +
                                     serial + "\"[^}]*\\} (\\d+)\n");
            std::smatch match;
            ASSERT_TRUE(std::regex_search(served->body, match, counted)) << served->body;
            EXPECT_GE(std::stoull(match[1]), kReadingsAfterFault);
            EXPECT_EQ(match[1], match[2]) << served->body;
            EXPECT_NE(journal.find(serial + ": cannot write a row to "), std::string::npos)
                << journal;
            std::cout << GetParam().name << " " << serial
                      << " (its folder unwritable): " << match[1] << " readings, " << match[2]
                      << " rows not written\n";
            continue;
        }
        RecordCheck check;
        check.datedWithinBound = DatedWithinBound;
        check.recordingEnd = recordingEnd;
        check.faultAsked = instrument->Faulty();
        check.dataErrorsSaid = DataErrorsServed(served->body, serial);
        check.outageSaid = journal.find(serial + ": lost the instrument") != std::string::npos;
        const RecordVerdict verdict = CheckRecord(ReadSentLog(instrument->Log()),
                                                  LoggedRows(m_folder / "data" / serial), check);
        EXPECT_TRUE(verdict.Holds()) << verdict << "\njournal:\n" << journal;
        EXPECT_EQ(check.outageSaid, instrument->Role().unplugged) << journal;
        EXPECT_NE(served->body.find("teskvarnol_up{serial=\"" + serial + "\""), std::string::npos)
            << served->body;
        EXPECT_NE(journal.find(serial + ": logging it into "), std::string::npos) << journal;
        std::cout << GetParam().name << " " << serial << " ("
                  << (instrument->Role().unplugged ? "unplugged and plugged back"
                      : instrument->Faulty()       ? instrument->Role().fault
                                                   : "clean")
                  << "): " << verdict << ", data errors counted " << check.dataErrorsSaid << "\n";
    }
    for (const std::string& serial : away) {
        EXPECT_NE(journal.find(serial + ": unplugged"), std::string::npos) << journal;
        EXPECT_NE(journal.find(serial + ": back after"), std::string::npos) << journal;
        EXPECT_NE(metricsWhileAway.find("teskvarnol_up{serial=\"" + serial + "\",description=\"" +
                                        std::string(kUsbDescription) + "\"} 0\n"),
                  std::string::npos)
            << metricsWhileAway;
    }
    EXPECT_EQ(alertedWhileAway, away) << FileText(m_folder / "prometheus.err");
    EXPECT_EQ(downWhileAway, away);
    EXPECT_EQ(upWhileAway, everyOther);
    EXPECT_EQ(served->body.find("serial=\"\""), std::string::npos) << served->body;
}

INSTANTIATE_TEST_SUITE_P(
    Instruments, LoggerOfALab,
    ::testing::Values(LabCase{"Two",
                              {{"TV000001", "noise-inside:8"},
                               {"TV000002", "close-mid-reply", kUnplugAtCommand, true, false,
                                true}}},
                      // The fourth's rows cannot be written at all, which costs the
                      // three others nothing.
                      LabCase{"ThreeAndOneUnwritable",
                              {{"TV000001", "noise-inside:8"},
                               {"TV000002", "close-mid-reply", kUnplugAtCommand, true, false, true},
                               {"TV000003", "", kFaultAtCommand, false, false, true},
                               {"TV000004", "", kFaultAtCommand, false, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
