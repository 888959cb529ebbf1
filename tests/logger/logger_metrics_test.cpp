#include "instrument/usb_description.h"
#include "logger_program.h"

#include <QProcessEnvironment>
#include <QTcpServer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <ctime>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// The logger's metrics as HTTP clients and a real Prometheus server see them.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A local port nobody listens on just now.
int FreePort() {
    // Port 0 lets the kernel choose; the probe's destructor closes the listener on return, so the
    // logger can bind the same number.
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
            // The text stops inside the Host line, without the blank line that ends a header, so
            // the server has to wait for more.
            constexpr std::string_view start = "GET /metrics HTTP/1.1\r\nHost: x";
            [[maybe_unused]] const ssize_t sent = send(m_socket, start.data(), start.size(), 0);
        }
    }
    ~StalledClient() { close(m_socket); }
    // The object owns its descriptor; a copy would close the same number twice, perhaps after it
    // had been given to another socket.
    StalledClient(const StalledClient&) = delete;
    StalledClient& operator=(const StalledClient&) = delete;

private:
    int m_socket;
};

class LoggerMetrics : public LoggerProgram {
protected:
    // The interval is in seconds and passed on as text. Waiting for the first row means that the
    // logger has taken a reading by the time a test scrapes.
    void StartServing(const char* interval = "0.2") {
        m_port = FreePort();
        StartLogging({"--metrics", QString("127.0.0.1:%1").arg(m_port), "--interval", interval});
        ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 1); })) << FileText(Today());
    }
    // Returned by value, so each call begins with a fresh client and no connection is carried over
    // from an earlier request.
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
    for (const char* name :
         {"teskvarnol_temperature_celsius", "teskvarnol_resistance_ohms",
          "teskvarnol_last_reading_timestamp_seconds", "teskvarnol_up", "teskvarnol_readings_total",
          "teskvarnol_data_errors_total", "teskvarnol_reconnects_total",
          "teskvarnol_rows_not_written_total", "teskvarnol_interval_seconds"}) {
        const std::string metric = name;
        EXPECT_NE(response->body.find("# HELP " + metric + " "), std::string::npos) << metric;
        EXPECT_NE(response->body.find("# TYPE " + metric + " "), std::string::npos) << metric;
        EXPECT_NE(response->body.find("\n" + metric + labels + " "), std::string::npos) << metric;
    }
    EXPECT_NE(response->body.find("teskvarnol_up" + labels + " 1\n"), std::string::npos);
    EXPECT_NE(response->body.find("teskvarnol_interval_seconds" + labels + " 0.200\n"),
              std::string::npos);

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

// Someone who opens the port in a browser is shown the way to the metrics.
TEST_F(LoggerMetrics, ServesAPageAtTheRootThatLinksToTheMetrics) {
    StartServing();
    const auto page = Client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    std::smatch link;
    ASSERT_TRUE(std::regex_search(page->body, link, std::regex(R"re(<a href="([^"]*)">)re")))
        << page->body;
    const auto metrics = Client().Get(link[1].str());
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("\nteskvarnol_up{serial=\"TV000001\""), std::string::npos)
        << metrics->body;
    const auto head = Client().Head("/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
}

struct RequestCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* method;
    const char* path;
    int status;
};

class LoggerMetricsRefuses : public LoggerMetrics,
                             public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LoggerMetricsRefuses, AnythingButGetMetricsAndItsPage) {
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
                         ::testing::Values(RequestCase{"GetPageByName", "GET", "/index.html", 404},
                                           RequestCase{"GetBelowTheRoot", "GET", "/x", 404},
                                           RequestCase{"GetBelow", "GET", "/metrics/x", 404},
                                           RequestCase{"GetLonger", "GET", "/metricsx", 404},
                                           RequestCase{"PostRoot", "POST", "/", 405},
                                           RequestCase{"Post", "POST", "/metrics", 405},
                                           RequestCase{"Put", "PUT", "/metrics", 405},
                                           RequestCase{"Delete", "DELETE", "/metrics", 405}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerMetrics, KeepsReadingWhileClientsHoldEveryConnectionOpen) {
    StartServing();
    // The count is taken before the clients connect, and ten rows more are expected while they
    // hold on: about two seconds of readings at this interval.
    const std::size_t before = RowCount(Today());
    {
        // The inner block ends the clients' lives, and so closes their sockets, before the scrape
        // that follows it.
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

TEST_F(LoggerMetrics, ServesUpZeroLabelledWithTheSerialAskedForBeforeAnyReading) {
    // StartServing is not used, because it waits for a row and this test is about the time before
    // there is one.
    m_port = FreePort();
    StartLogging({"--metrics", QString("127.0.0.1:%1").arg(m_port), "--serial", "TV999999"});
    std::optional<httplib::Result> response;
    // With no row to wait for, the scrape itself is repeated until the server answers. The
    // optional keeps the last answer for the checks after the lambda.
    ASSERT_TRUE(Eventually([&] {
        response.emplace(Client().Get("/metrics"));
        return bool(*response);
    }));
    const std::string& body = (*response)->body;
    EXPECT_NE(body.find(std::string(R"(teskvarnol_up{serial="TV999999",description=")") +
                        kUsbDescription + "\"} 0\n"),
              std::string::npos)
        << body;
    // The bare name is searched for, so not even its HELP or TYPE line may appear while there is
    // no value to give.
    EXPECT_EQ(body.find("teskvarnol_temperature_celsius"), std::string::npos) << body;
}

TEST_F(LoggerMetrics, ASecondLoggerOnTheSamePortEndsSayingSo) {
    StartServing();
    QProcess second;
    second.start(LOGGER_PATH, {"--data-dir", QString::fromStdString((Folder() / "second").string()),
                               "--metrics", QString("127.0.0.1:%1").arg(m_port)});
    ASSERT_TRUE(second.waitForFinished(10000));
    const std::string said = second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 1) << said;
    EXPECT_NE(said.find("cannot serve the metrics: 127.0.0.1:" + std::to_string(m_port) +
                        ": Address already in use"),
              std::string::npos)
        << said;
    // Nothing is left behind, not even its folder: the port is had first.
    EXPECT_FALSE(fs::exists(Folder() / "second"));
    // The first goes on answering every scrape.
    for (int i = 0; i < 4; ++i) {
        const auto response = Client().Get("/metrics");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
    }
}

// Clients that would hold the metrics server, for as long as they live.
class Pressure {
public:
    // Virtual because the test owns its clients through a pointer to this base; destroying it is
    // what ends the pressure.
    virtual ~Pressure() = default;
    // Said after the run: what the clients saw, empty when all is well.
    virtual std::string Fault() { return {}; }
};

// Returns a connected descriptor that the caller must close, or -1. SOCK_CLOEXEC keeps programs
// started later from inheriting it, which would hold the connection open after the close here.
int ConnectTo(int port) {
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (descriptor >= 0 &&
        connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Connections opened and never written to.
class IdleConnections : public Pressure {
public:
    IdleConnections(int port, int count) {
        for (int i = 0; i < count; ++i) {
            // Failures are stored too, as -1, so that Fault can compare the connections opened
            // with the number asked for.
            m_sockets.push_back(ConnectTo(port));
        }
    }
    ~IdleConnections() override {
        for (const int socket : m_sockets) {
            close(socket);
        }
    }
    // If 850 of 900 connects succeeded, this says "only 850 connections opened". A connect
    // succeeds once the kernel has completed the handshake, so the count does not tell how many
    // the logger has accepted.
    std::string Fault() override {
        const auto opened = std::count_if(m_sockets.begin(), m_sockets.end(),
                                          [](int socket) { return socket >= 0; });
        return opened == static_cast<long>(m_sockets.size())
                   ? ""
                   : "only " + std::to_string(opened) + " connections opened";
    }

private:
    std::vector<int> m_sockets;
};

// Clients on threads of their own, until the pressure ends.
class ClientThreads : public Pressure {
public:
    // Joining here is early enough because the subclasses have no members of their own. One whose
    // threads used its own members would have to stop them in its own destructor, as those members
    // are gone by now.
    ~ClientThreads() override { Stop(); }
    std::string Fault() override {
        // The threads are joined first, so a fault found at the last moment is still in the text
        // returned.
        Stop();
        const std::lock_guard lock(m_mutex);
        return m_fault;
    }

protected:
    // The thread keeps its own copy of the client function, but the stop flag is passed by
    // reference, so a change made in Stop is seen inside the loop.
    void Run(std::function<void(const std::atomic<bool>& stop)> client) {
        m_threads.emplace_back([this, client] { client(m_stop); });
    }
    // Called from the client threads, several of which may report at once, hence the lock. Faults
    // are strung together, as in "first; second; ".
    void Found(const std::string& fault) {
        const std::lock_guard lock(m_mutex);
        m_fault += fault + "; ";
    }

private:
    // The flag is set before the first join, so all the threads wind down together. Fault and the
    // destructor both call this; the joinable test makes the second call do nothing.
    void Stop() {
        m_stop = true;
        for (std::thread& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::string m_fault;
    std::vector<std::thread> m_threads;
};

// Each sends a request's header a byte a second and must be cut off within a
// few seconds all the same, again and again.
class TricklingClients : public ClientThreads {
public:
    TricklingClients(int port, int count) {
        for (int i = 0; i < count; ++i) {
            Run([this, port](const std::atomic<bool>& stop) {
                while (!stop) {
                    const int socket = ConnectTo(port);
                    const auto connected = std::chrono::steady_clock::now();
                    // The header is left open in the middle of the X field, so each further "a"
                    // lengthens its value and never completes the request.
                    const std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\nX: ";
                    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise
                    // SIGPIPE would end the whole test program.
                    bool open = send(socket, request.data(), request.size(), MSG_NOSIGNAL) > 0;
                    while (open && !stop) {
                        std::this_thread::sleep_for(1s);
                        // The first send after the server has closed may still succeed, with only
                        // the next one failing, so the client can notice the cut a second or two
                        // late.
                        open = send(socket, "a", 1, MSG_NOSIGNAL) == 1;
                    }
                    const auto held = std::chrono::steady_clock::now() - connected;
                    if (open || held > 6s) {
                        if (!stop) {
                            Found("a trickling client held its connection for " +
                                  std::to_string(held / 1s) + " s");
                        }
                    }
                    close(socket);
                }
            });
        }
    }
};

// A request whose header is 20 MB: refused, its memory given back.
class OversizedHeader : public ClientThreads {
public:
    explicit OversizedHeader(int port) {
        // Runs once and does not look at the stop flag, so Stop waits until the send and the
        // receive have returned.
        Run([this, port](const std::atomic<bool>&) {
            const int socket = ConnectTo(port);
            std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\nX: ";
            // 20 << 20 is 20,971,520 bytes, all in a single header field.
            request.append(20 << 20, 'a');
            request += "\r\n\r\n";
            // The result is not checked, because a server that refuses early may close before it
            // has taken everything.
            [[maybe_unused]] const ssize_t sent =
                send(socket, request.data(), request.size(), MSG_NOSIGNAL);
            char answer[64] = {};
            const ssize_t received = recv(socket, answer, sizeof answer - 1, 0);
            // No answer, or a reset connection, leaves the status empty and counts as a refusal as
            // well; only an answer other than 431 or 400 is reported.
            const std::string status(answer, received > 0 ? static_cast<std::size_t>(received) : 0);
            if (received > 0 && !status.starts_with("HTTP/1.1 431") &&
                !status.starts_with("HTTP/1.1 400")) {
                Found("answered " + status.substr(0, status.find('\r')));
            }
            close(socket);
        });
    }
};

// Kibibytes of the process's status line, such as VmRSS.
long StatusKib(qint64 pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the name match in full, so a field whose name merely begins the same is
        // passed over.
        if (line.starts_with(field + ":")) {
            // std::stol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
            return std::stol(line.substr(field.size() + 1));
        }
    }
    // Reached when the process has gone or has no such field.
    return -1;
}

struct PressureCase {
    const char* name;
    // The clients start work in their constructors, so calling this begins the pressure, and the
    // pointer returned decides how long it lasts.
    std::function<std::unique_ptr<Pressure>(int port)> apply;
};

// What the logger may keep after the pressure. AddressSanitizer's allocator
// gives memory back to the system late or not at all: 0.8 to 2.2 MiB more were
// seen there, a few MiB less than a connection's or a header's memory held would
// leave behind.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryKeptKib = 4096;
#else
// Spread over 900 connections, 1024 KiB is little more than 1 KiB each, and it is a twentieth of
// the oversized header, so keeping either would show.
constexpr long kMemoryKeptKib = 1024;
#endif

class LoggerMetricsUnderPressure : public LoggerMetrics,
                                   public ::testing::WithParamInterface<PressureCase> {
protected:
    // A scrape's time, or nothing when it failed.
    std::optional<std::chrono::milliseconds> Scrape() const {
        // A client of its own, since the timeouts must be short. Each timeout covers one step and
        // not the whole request, so the caller checks the total time as well.
        httplib::Client client("127.0.0.1", m_port);
        client.set_connection_timeout(1, 0);
        client.set_read_timeout(1, 0);
        const auto start = std::chrono::steady_clock::now();
        const auto response = client.Get("/metrics");
        if (!response || response->status != 200) {
            return std::nullopt;
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }
};

// Under systemd's default limit of 1,024 descriptors, the rows go on, the data
// file can be opened anew, scrapes are answered within a second and the memory
// comes back.
TEST_P(LoggerMetricsUnderPressure, CostsNoRowNoScrapeAndNoMemory) {
    // The test's own connections need descriptors beyond the logger's.
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    descriptors.rlim_cur = descriptors.rlim_max;
    setrlimit(RLIMIT_NOFILE, &descriptors);

    m_port = FreePort();
    // AddressSanitizer keeps freed memory aside to catch its use, which would
    // count here as memory the connections kept.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString asanOptions = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       (asanOptions.isEmpty() ? "" : asanOptions + ":") +
                           "quarantine_size_mb=0:allocator_release_to_os_interval_ms=0");
    m_logger.setProcessEnvironment(environment);
    m_logger.start("prlimit",
                   {"--nofile=1024:1024", "--", LOGGER_PATH, "--data-dir", m_folder.path(),
                    "--interval", "0.2", "--metrics", QString("127.0.0.1:%1").arg(m_port)});
    ASSERT_TRUE(m_logger.waitForStarted());
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 3) && Scrape().has_value(); }));
    const qint64 pid = m_logger.processId();
    const long rssBefore = StatusKib(pid, "VmRSS");

    std::chrono::milliseconds slowest{0};
    int failed = 0;
    std::string fault;
    {
        const std::unique_ptr<Pressure> pressure = GetParam().apply(m_port);
        const auto end = std::chrono::steady_clock::now() + 6s;
        bool rotated = false;
        while (std::chrono::steady_clock::now() < end) {
            const auto took = Scrape();
            failed += took ? 0 : 1;
            slowest = std::max(slowest, took.value_or(1000ms));
            // Halfway, the file is renamed and opened anew, as logrotate does.
            if (!rotated && end - std::chrono::steady_clock::now() < 3s) {
                fs::rename(Today(), InstrumentFolder() / "rotated.csv");
                Signal(SIGHUP);
                rotated = true;
            }
            std::this_thread::sleep_for(200ms);
        }
        fault = pressure->Fault();
    }
    std::this_thread::sleep_for(1s);
    const long rssAfter = StatusKib(pid, "VmRSS");
    const auto metrics = Client().Get("/metrics");
    ASSERT_TRUE(metrics);

    // The readings and the rows of both files agree: none was lost.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(metrics->body, match,
                                  std::regex(R"(\nteskvarnol_readings_total\{[^}]*\} (\d+))")));
    const std::size_t readings = std::stoul(match[1]);
    const std::size_t rows = RowCount(InstrumentFolder() / "rotated.csv") + RowCount(Today());
    std::cout << GetParam().name << ": " << readings << " readings, " << rows << " rows, " << failed
              << " scrapes failed, slowest " << slowest.count() << " ms, VmRSS " << rssBefore
              << " -> " << rssAfter << " KiB, VmHWM " << StatusKib(pid, "VmHWM") << " KiB\n";
    EXPECT_EQ(fault, "");
    EXPECT_GE(rows + 1, readings);
    EXPECT_TRUE(std::regex_search(
        metrics->body, std::regex(R"(\nteskvarnol_rows_not_written_total\{[^}]*\} 0\n)")))
        << metrics->body;
    EXPECT_EQ(failed, 0);
    EXPECT_LT(slowest, 1000ms);
    EXPECT_LT(rssAfter - rssBefore, kMemoryKeptKib);
}

INSTANTIATE_TEST_SUITE_P(
    Clients, LoggerMetricsUnderPressure,
    ::testing::Values(
        PressureCase{"NineHundredIdleConnections",
                     [](int port) { return std::make_unique<IdleConnections>(port, 900); }},
        PressureCase{"TwoTricklingClients",
                     [](int port) { return std::make_unique<TricklingClients>(port, 2); }},
        PressureCase{"ATwentyMegabyteHeader",
                     [](int port) { return std::make_unique<OversizedHeader>(port); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Seconds since 1970 of a row's RFC 3339 time, to the millisecond.
double RowSeconds(const std::string& row) {
    std::tm fields{};
    // The first 19 characters are the date and the time to the second. The positions used here are
    // fixed, so the caller must have made sure that the row is whole.
    strptime(row.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &fields);
    // timegm takes the fields as UTC, so the time zone of the machine running the test plays no
    // part. The offset written in the row is taken off at the end.
    const double local =
        static_cast<double>(timegm(&fields)) + std::stoi(row.substr(20, 3)) / 1000.0;
    const int sign = row[23] == '-' ? -1 : 1;
    const int offset = std::stoi(row.substr(24, 2)) * 3600 + std::stoi(row.substr(27, 2)) * 60;
    // For 1970-01-01T02:00:01.250+02:00, local is 7201.25 and the offset 7200, which gives 1.25. A
    // negative offset is added instead.
    return local - sign * offset;
}

// Prometheus scraping the logger once a second, in a folder of its own.
class PrometheusServer {
public:
    PrometheusServer(const fs::path& folder, int loggerPort) : m_port(FreePort()) {
        const fs::path config = folder / "prometheus.yml";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before Prometheus reads it. No path is configured, so the default /metrics is scraped.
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
        // Asks for an orderly end first and kills only after ten seconds; either way the process
        // is waited for.
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Tells only that the program was launched. Until it answers requests, Query returns empty
    // text and the caller tries again.
    bool Started() { return m_process.waitForStarted(); }
    std::string Output() { return m_process.readAll().toStdString(); }

    // The value of the query's first sample, empty when there is none yet.
    std::string Query(const std::string& query) const {
        httplib::Client client("127.0.0.1", m_port);
        const httplib::Params parameters{{"query", query}};
        const auto response = client.Get("/api/v1/query", parameters, httplib::Headers{});
        // From "value":[1700000000.1,"21.5"] this takes 21.5. The raw string needs its own
        // delimiter because the pattern contains a bracket followed by a quote, which would end a
        // plain one.
        static const std::regex value(R"re("value":\[[0-9.]+,"([^"]+)"\])re");
        std::smatch match;
        // An unreachable server, an error status and a result without samples all give the same
        // empty text.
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
    // Tried again until one attempt is consistent, for up to 30 s, which leaves room for several
    // readings three seconds apart.
    const bool agreed = Eventually(
        [&] {
            // The time is queried before and after the temperature. If a scrape brings a new
            // reading in between, the two times differ and the attempt is dropped.
            const std::string taken =
                prometheus.Query("teskvarnol_last_reading_timestamp_seconds{job=\"teskvarnol\"}");
            celsius = prometheus.Query("teskvarnol_temperature_celsius{job=\"teskvarnol\"}");
            const auto lines = CsvLines(Today());
            row = lines.empty() ? "" : lines.back();
            // The order matters: the numbers are parsed only once both values are there and the
            // row is whole. Rows carry milliseconds, so a tolerance of half a millisecond cannot
            // take one time for its neighbour.
            return !taken.empty() && !celsius.empty() && IsWholeRow(row) &&
                   taken == prometheus.Query(
                                "teskvarnol_last_reading_timestamp_seconds{job=\"teskvarnol\"}") &&
                   std::abs(std::stod(taken) - RowSeconds(row)) < 0.0005;
        },
        30s);
    ASSERT_TRUE(agreed) << "last row " << row << ", Prometheus says " << celsius << "\n"
                        << prometheus.Output();
    // Takes what lies between the first and the last comma: "time,21.5,109.8" has them at 4 and 9,
    // so four characters from position 5 give 21.5. This relies on the temperature being the only
    // field between them.
    const std::string rowCelsius =
        row.substr(row.find(',') + 1, row.rfind(',') - row.find(',') - 1);
    // Compared as numbers, so 21.50 and 21.5 count as equal.
    EXPECT_DOUBLE_EQ(std::stod(celsius), std::stod(rowCelsius)) << row;
}

} // namespace
