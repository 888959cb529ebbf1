#include "instrument/usb_description.h"
#include "logger_program.h"

#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// What systemd hears from the logger, on a notification socket of the test's
// own: READY=1 as soon as it runs, with or without an instrument, STATUS= as
// what it does changes, WATCHDOG=1 from the loop also while it waits out a
// long interval, STOPPING=1 at the end.

namespace {

using namespace std::chrono_literals;

class NotificationSocket {
public:
    explicit NotificationSocket(const std::filesystem::path& path)
        : m_path(path), m_socket(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        // The zeroed address and the limit of one less than the array keep the path
        // null-terminated. A failed socket call gives -1, on which bind fails too, so m_bound
        // tells of both.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        m_bound = bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotificationSocket() { close(m_socket); }
    NotificationSocket(const NotificationSocket&) = delete;
    NotificationSocket& operator=(const NotificationSocket&) = delete;

    bool Bound() const { return m_bound; }
    const std::filesystem::path& Path() const { return m_path; }

    // The next message, empty when none comes within the time.
    std::string Next(std::chrono::milliseconds patience = 10s) {
        // recv alone would block for good while the logger is silent, so poll sets the limit; a
        // timeout and an error both give the empty string.
        pollfd waiting{m_socket, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(patience.count())) != 1) {
            return {};
        }
        char message[512];
        const ssize_t size = recv(m_socket, message, sizeof message, 0);
        return size > 0 ? std::string(message, static_cast<std::size_t>(size)) : std::string();
    }

private:
    std::filesystem::path m_path;
    int m_socket;
    bool m_bound = false;
};

class LoggerNotifications : public LoggerProgram {
protected:
    void StartUnderSystemd(const char* watchdogMicroseconds, const QStringList& more) {
        ASSERT_TRUE(m_socket.Bound());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NOTIFY_SOCKET", QString::fromStdString(m_socket.Path().string()));
        environment.insert("WATCHDOG_USEC", watchdogMicroseconds);
        m_logger.setProcessEnvironment(environment);
        StartLogging(more);
    }

    // The next message but the watchdog's and the instrument's own waiting,
    // which the first survey may or may not show.
    std::string NextButWaiting() {
        std::string message;
        while (!(message = m_socket.Next()).empty() &&
               (message == "WATCHDOG=1" || message == "STATUS=waiting for instrument TV000001")) {
        }
        return message;
    }

    // Built after the base class, whose folder it needs, and closed before that folder is removed.
    NotificationSocket m_socket{Folder() / "notify"};
};

TEST_F(LoggerNotifications, ReadyAtOnceThenStatusAndWatchdogThenStopping) {
    StartUnderSystemd("2000000", {});
    EXPECT_EQ(m_socket.Next(), "READY=1");
    EXPECT_EQ(m_socket.Next(),
              "STATUS=waiting for instrument \"" + std::string(kUsbDescription) + "\"");
    EXPECT_EQ(NextButWaiting(), "STATUS=reading instrument TV000001 every 0.2 s");
    EXPECT_EQ(m_socket.Next(), "WATCHDOG=1");
    EXPECT_EQ(m_socket.Next(), "WATCHDOG=1");
    Signal(SIGTERM);
    std::string message;
    while (!(message = m_socket.Next()).empty() && message == "WATCHDOG=1") {
    }
    EXPECT_EQ(message, "STOPPING=1");
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    EXPECT_EQ(m_logger.exitCode(), 0);
}

// An unplugged or mistyped instrument must not hold up the boot.
TEST_F(LoggerNotifications, ReadyWithinTwoSecondsWithoutTheInstrumentSayingWhatItWaitsFor) {
    const auto started = std::chrono::steady_clock::now();
    StartUnderSystemd("2000000", {"--serial", "TV999999"});
    // The limit of 2 s counts from the return of the start; the printed time also holds the launch
    // of the process.
    EXPECT_EQ(m_socket.Next(2s), "READY=1");
    const auto ready = std::chrono::steady_clock::now() - started;
    std::cout << "ready after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ready).count() << " ms\n";
    EXPECT_EQ(m_socket.Next(), "STATUS=waiting for instrument TV999999");
    // Only the watchdog while it waits.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string message = m_socket.Next(1500ms);
        EXPECT_EQ(message, "WATCHDOG=1");
    }
    EXPECT_EQ(RowCount(Today()), 0U);
}

TEST_F(LoggerNotifications, WatchdogGoesOnWhileALongIntervalIsWaitedOut) {
    // A reading every 30 s, a watchdog of 1 s: the logger must speak twice a second.
    StartUnderSystemd("1000000", {"--interval", "30"});
    int watchdogs = 0;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
        const std::string message = m_socket.Next(1s);
        ASSERT_FALSE(message.empty()) << "a second without a message";
        watchdogs += message == "WATCHDOG=1" ? 1 : 0;
    }
    // Two a second over 3 s make six, so one may be missing. READY=1 and STATUS= pass through the
    // loop uncounted.
    EXPECT_GE(watchdogs, 5);
}

// systemd names the process its watchdog is for; another's is not this one's.
TEST_F(LoggerNotifications, NoWatchdogMessagesForAWatchdogOfAnotherProcess) {
    ASSERT_TRUE(m_socket.Bound());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTIFY_SOCKET", QString::fromStdString(m_socket.Path().string()));
    environment.insert("WATCHDOG_USEC", "1000000");
    environment.insert("WATCHDOG_PID", QString::number(getpid()));
    m_logger.setProcessEnvironment(environment);
    StartLogging({"--serial", "TV999999"});
    EXPECT_EQ(m_socket.Next(), "READY=1");
    EXPECT_EQ(m_socket.Next(), "STATUS=waiting for instrument TV999999");
    EXPECT_EQ(m_socket.Next(1500ms), "");
}

TEST_F(LoggerNotifications, NoWatchdogMessagesWithoutAWatchdog) {
    ASSERT_TRUE(m_socket.Bound());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTIFY_SOCKET", QString::fromStdString(m_socket.Path().string()));
    environment.remove("WATCHDOG_USEC");
    m_logger.setProcessEnvironment(environment);
    StartLogging();
    EXPECT_EQ(m_socket.Next(), "READY=1");
    EXPECT_TRUE(m_socket.Next().starts_with("STATUS=waiting for instrument "));
    EXPECT_EQ(NextButWaiting(), "STATUS=reading instrument TV000001 every 0.2 s");
    EXPECT_EQ(m_socket.Next(1s), "");
}

} // namespace
