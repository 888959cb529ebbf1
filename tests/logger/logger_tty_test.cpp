#include "instrument/usb_description.h"
#include "logged_rows.h"
#include "logger/logger.h"
#include "support/fake_serial_devices.h"
#include "support/tty_driver.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

// The logger's steps in real time over our serial driver, the simulated
// instrument behind a pseudo-terminal that goes away and comes back, as a USB
// serial device does when it is pulled out and plugged in again.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

class LoggerOverTty : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DRIVER(tty);
        PlugIn();
        tty.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                     devices.SystemRoot().c_str());
        std::string why;
        m_driver = D2xxLibrary::Load("", why);
        ASSERT_NE(m_driver, nullptr) << why;
        m_folder = fs::temp_directory_path() / ("logger-tty-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        m_file = std::make_unique<DailyCsvFile>(m_folder.string());
        LoggerSettings settings;
        settings.serialNumber = "TV000001";
        settings.interval = 200ms;
        m_logger = std::make_unique<Logger>(settings, *m_driver, *m_file,
                                            [] { return std::chrono::system_clock::now(); });
    }
    void TearDown() override {
        m_logger.reset();
        Unplug();
        fs::remove_all(m_folder);
    }

    // A new instrument process with a terminal of its own, where the device
    // node leads.
    void PlugIn() {
        m_instrument.start(TTY_INSTRUMENT_PATH, {});
        ASSERT_TRUE(m_instrument.waitForReadyRead(10000));
        const std::string farSide = m_instrument.readLine().trimmed().toStdString();
        const fs::path node = fs::path(devices.DevRoot()) / "ttyUSB0";
        if (fs::is_symlink(node)) {
            fs::remove(node);
            fs::create_symlink(farSide, node);
        } else {
            devices.Add(0, kUsbDescription, "TV000001", farSide);
        }
    }
    // Ends the instrument process: its terminal goes away.
    void Unplug() {
        m_instrument.kill();
        m_instrument.waitForFinished();
    }

    // Steps the logger in real time.
    void RunFor(milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(m_logger->Step());
        }
    }
    std::size_t Rows() const {
        const auto files = CsvFiles(m_folder);
        std::size_t rows = 0;
        for (const fs::path& file : files) {
            rows += CsvLines(file).size() - 1;
        }
        return rows;
    }

    TtyDriver tty;
    FakeSerialDevices devices;
    QProcess m_instrument;
    std::unique_ptr<D2xxLibrary> m_driver;
    fs::path m_folder;
    std::unique_ptr<DailyCsvFile> m_file;
    std::unique_ptr<Logger> m_logger;
};

TEST_F(LoggerOverTty, GoesOnWhenTheTerminalComesBackAfterItWentAway) {
    RunFor(1500ms);
    const std::size_t rowsBefore = Rows();
    ASSERT_GE(rowsBefore, 3U);
    EXPECT_TRUE(m_logger->Status().up);

    Unplug();
    RunFor(2000ms);
    EXPECT_FALSE(m_logger->Status().up);
    const std::size_t rowsAway = Rows();
    EXPECT_LE(rowsAway, rowsBefore + 1);

    PlugIn();
    // The retries are 2 s apart at the most; identifying takes a moment more.
    RunFor(3000ms);
    const LoggerStatus status = m_logger->Status();
    EXPECT_TRUE(status.up);
    EXPECT_EQ(status.reconnects, 1U);
    EXPECT_GE(Rows(), rowsAway + 3);
    EXPECT_EQ(Rows(), status.readings);
    for (const fs::path& file : CsvFiles(m_folder)) {
        const auto lines = CsvLines(file);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(IsWholeRow(lines[i])) << lines[i];
        }
    }
}

// Pulled out, its device node and the kernel's entries gone: the logger tries
// again and again, and the driver says why once.
TEST_F(LoggerOverTty, HearsTheDriversAdviceOnceWhileTheInstrumentIsAway) {
    RunFor(1000ms);
    testing::internal::CaptureStderr();
    Unplug();
    devices.Remove(0);
    RunFor(6000ms);
    const std::string said = testing::internal::GetCapturedStderr();
    std::size_t advice = 0;
    for (std::size_t at = said.find("libftd2xx (tty): "); at != std::string::npos;
         at = said.find("libftd2xx (tty): ", at + 1)) {
        ++advice;
    }
    EXPECT_EQ(advice, 1U) << said;
    EXPECT_NE(said.find("no USB serial device"), std::string::npos) << said;
    EXPECT_FALSE(m_logger->Status().up);
}

} // namespace
