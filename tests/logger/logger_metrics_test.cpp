#include "instrument/usb_description.h"
#include "logger_program.h"

#include <QTcpServer>
#include <arpa/inet.h>
#include <ctime>
#include <httplib.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

// The logger's metrics as HTTP clients and a real Prometheus server see them.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A local port nobody listens on just now.
int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A client that connects and starts a request it never finishes.
class StalledClient {
public:
    explicit StalledClient(int port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            constexpr std::string_view start = "GET /metrics HTTP/1.1\r\nHost: x";
            [[maybe_unused]] const ssize_t sent = send(m_socket, start.data(), start.size(), 0);
        }
    }
    ~StalledClient() { close(m_socket); }
    StalledClient(const StalledClient&) = delete;
    StalledClient& operator=(const StalledClient&) = delete;

private:
    int m_socket;
};

class LoggerMetrics : public LoggerProgram {
protected:
    void StartServing(const char* interval = "0.2") {
        m_port = FreePort();
        StartLogging({"--metrics", QString("127.0.0.1:%1").arg(m_port), "--interval", interval});
        ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 1); })) << FileText(Today());
    }
    httplib::Client Client() const { return httplib::Client("127.0.0.1", m_port); }

    int m_port = 0;
};

TEST_F(LoggerMetrics, ServesTheLastReadingAndTheCountsWithHelpAndTypeLabelledByInstrument) {
    StartServing();
    const auto response = Client().Get("/metrics");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->get_header_value("Content-Type"),
              "text/plain; version=0.0.4; charset=utf-8");
    const std::string labels =
        std::string(R"({serial="TV000001",description=")") + kUsbDescription + "\"}";
    for (const char* name : {"teskvarnol_temperature_celsius", "teskvarnol_resistance_ohms",
                             "teskvarnol_last_reading_timestamp_seconds", "teskvarnol_up",
                             "teskvarnol_readings_total", "teskvarnol_data_errors_total",
                             "teskvarnol_reconnects_total", "teskvarnol_rows_not_written_total"}) {
        const std::string metric = name;
        EXPECT_NE(response->body.find("# HELP " + metric + " "), std::string::npos) << metric;
        EXPECT_NE(response->body.find("# TYPE " + metric + " "), std::string::npos) << metric;
        EXPECT_NE(response->body.find("\n" + metric + labels + " "), std::string::npos) << metric;
    }
    EXPECT_NE(response->body.find("teskvarnol_up" + labels + " 1\n"), std::string::npos);

    // Prometheus's own linter finds nothing to say.
    QProcess promtool;
    promtool.setProcessChannelMode(QProcess::MergedChannels);
    promtool.start("promtool", {"check", "metrics"});
    ASSERT_TRUE(promtool.waitForStarted()) << "promtool cannot be started";
    promtool.write(response->body.data(), static_cast<qint64>(response->body.size()));
    promtool.closeWriteChannel();
    ASSERT_TRUE(promtool.waitForFinished(10000));
    EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAll().toStdString();
}

struct RequestCase {
    const char* name;
    const char* method;
    const char* path;
    int status;
};

class LoggerMetricsRefuses : public LoggerMetrics,
                             public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LoggerMetricsRefuses, AnythingButGetMetrics) {
    StartServing();
    const auto response = Client().send([&] {
        httplib::Request request;
        request.method = GetParam().method;
        request.path = GetParam().path;
        return request;
    }());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Requests, LoggerMetricsRefuses,
                         ::testing::Values(RequestCase{"GetRoot", "GET", "/", 404},
                                           RequestCase{"GetBelow", "GET", "/metrics/x", 404},
                                           RequestCase{"Post", "POST", "/metrics", 405},
                                           RequestCase{"Put", "PUT", "/metrics", 405},
                                           RequestCase{"Delete", "DELETE", "/metrics", 405}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerMetrics, KeepsReadingWhileClientsHoldEveryConnectionOpen) {
    StartServing();
    const std::size_t before = RowCount(Today());
    {
        std::vector<std::unique_ptr<StalledClient>> stalled;
        for (int i = 0; i < 4; ++i) {
            stalled.push_back(std::make_unique<StalledClient>(m_port));
        }
        // Readings every 0.2 s go on meanwhile.
        EXPECT_TRUE(Eventually([&] { return HasRows(Today(), before + 10); }));
    }
    const auto response = Client().Get("/metrics");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

// Seconds since 1970 of a row's RFC 3339 time, to the millisecond.
double RowSeconds(const std::string& row) {
    std::tm fields{};
    strptime(row.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &fields);
    const double local =
        static_cast<double>(timegm(&fields)) + std::stoi(row.substr(20, 3)) / 1000.0;
    const int sign = row[23] == '-' ? -1 : 1;
    const int offset = std::stoi(row.substr(24, 2)) * 3600 + std::stoi(row.substr(27, 2)) * 60;
    return local - sign * offset;
}

// Prometheus scraping the logger once a second, in a folder of its own.
class PrometheusServer {
public:
    PrometheusServer(const fs::path& folder, int loggerPort) : m_port(FreePort()) {
        const fs::path config = folder / "prometheus.yml";
        std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                              << "scrape_configs:\n  - job_name: teskvarnol\n"
                              << "    static_configs:\n      - targets: ['127.0.0.1:" << loggerPort
                              << "']\n";
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("prometheus", {"--config.file=" + QString::fromStdString(config.string()),
                                       "--storage.tsdb.path=" +
                                           QString::fromStdString((folder / "tsdb").string()),
                                       QString("--web.listen-address=127.0.0.1:%1").arg(m_port)});
    }
    ~PrometheusServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool Started() { return m_process.waitForStarted(); }
    std::string Output() { return m_process.readAll().toStdString(); }

    // The value of the query's first sample, empty when there is none yet.
    std::string Query(const std::string& query) const {
        httplib::Client client("127.0.0.1", m_port);
        const httplib::Params parameters{{"query", query}};
        const auto response = client.Get("/api/v1/query", parameters, httplib::Headers{});
        static const std::regex value(R"re("value":\[[0-9.]+,"([^"]+)"\])re");
        std::smatch match;
        if (!response || response->status != 200 ||
            !std::regex_search(response->body, match, value)) {
            return {};
        }
        return match[1];
    }

private:
    int m_port;
    QProcess m_process;
};

TEST_F(LoggerMetrics, PrometheusScrapesTheTemperatureOfTheLastRow) {
    // Three scrapes to a reading, so that one of them shows the last row.
    StartServing("3");
    PrometheusServer prometheus(Folder(), m_port);
    ASSERT_TRUE(prometheus.Started()) << "prometheus cannot be started";
    // The last row and the sample scraped after it, both of the same reading:
    // their times agree.
    std::string row;
    std::string celsius;
    const bool agreed = Eventually(
        [&] {
            const std::string taken =
                prometheus.Query("teskvarnol_last_reading_timestamp_seconds{job=\"teskvarnol\"}");
            celsius = prometheus.Query("teskvarnol_temperature_celsius{job=\"teskvarnol\"}");
            const auto lines = CsvLines(Today());
            row = lines.empty() ? "" : lines.back();
            return !taken.empty() && !celsius.empty() && IsWholeRow(row) &&
                   taken == prometheus.Query(
                                "teskvarnol_last_reading_timestamp_seconds{job=\"teskvarnol\"}") &&
                   std::abs(std::stod(taken) - RowSeconds(row)) < 0.0005;
        },
        30s);
    ASSERT_TRUE(agreed) << "last row " << row << ", Prometheus says " << celsius << "\n"
                        << prometheus.Output();
    const std::string rowCelsius =
        row.substr(row.find(',') + 1, row.rfind(',') - row.find(',') - 1);
    EXPECT_DOUBLE_EQ(std::stod(celsius), std::stod(rowCelsius)) << row;
}

} // namespace
