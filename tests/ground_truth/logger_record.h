#pragma once

// What the logger's ground-truth checks share: its rows read back, its metrics,
// and the bound its rows are held to.

#include "ground_truth/child_process.h"
#include "ground_truth/record_check.h"
#include "recording/logger_csv_parser.h"
#include "support/fake_serial_devices.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

inline constexpr std::int64_t kRowBoundUs = 100'000;
// A row's milliseconds are cut, not rounded; the instrument's clock is read
// just after its last byte went out.
inline constexpr std::int64_t kRowTruncationUs = 1'000;

inline int AnyFreePort() {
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

inline std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A local port nobody listens on just now, and none handed to another case.
inline int FreePort() {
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

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every row of every day's file, by its values and its instant.
inline std::vector<RecordedReading> LoggedRows(const std::filesystem::path& folder) {
    std::vector<RecordedReading> rows;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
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

// The instrument's count of dropped replies in the logger's metrics.
inline std::uint64_t DataErrorsServed(const std::string& metrics, const std::string& serial) {
    const std::regex counter("teskvarnol_data_errors_total\\{serial=\"" + serial +
                             "\"[^}]*\\} (\\d+)");
    std::smatch match;
    return std::regex_search(metrics, match, counter) ? std::stoull(match[1]) : 0;
}

// A row's time within its bound of the reply it came in.
inline bool DatedWithinBound(const RecordedReading& row, const SentReading& reply) {
    return row.dated >= reply.firstByte - kRowTruncationUs &&
           row.dated <= reply.lastByte + kRowBoundUs;
}

// Waits until the logger answers a scrape; false once it has ended instead.
inline bool Serving(ChildProcess* logger, int port) {
    if (logger == nullptr) {
        return false;
    }
    httplib::Client metrics("127.0.0.1", port);
    metrics.set_connection_timeout(std::chrono::milliseconds(200));
    while (logger->Running()) {
        if (metrics.Get("/metrics")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The logger as a program over our serial driver, pointed at the devices' trees,
// a reading every 0.2 s into FOLDER/data, its journal in FOLDER/journal.
inline std::unique_ptr<ChildProcess> StartLoggerOverTty(const std::filesystem::path& folder,
                                                        const FakeSerialDevices& devices,
                                                        int port) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{LOGGER_PATH, "--data-dir", (folder / "data").string(),
                                 "--interval", "0.2", "--metrics",
                                 "127.0.0.1:" + std::to_string(port)},
        std::vector<std::string>{
            "LD_PRELOAD=" TTY_ROOTS_PRELOAD_PATH, "TVTTY_TEST_SYSFS=" + devices.SysfsRoot(),
            "TVTTY_TEST_DEV=" + devices.DevRoot(), "TVTTY_TEST_SYSTEM=" + devices.SystemRoot()},
        (folder / "journal").string());
}
