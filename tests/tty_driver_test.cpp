/*
 * Runs the tty-backed driver against pseudo-terminals that a faked device tree presents as USB
 * serial ports, and checks the bytes, line settings, status codes and messages on stderr that
 * result. A test adds its devices, points the driver's roots at the tree, opens one by its
 * description and looks at the near side of the terminal to see what the driver did. The time
 * arithmetic behind the timeouts is tested alone, without a device. At the end the reader's dialog
 * runs over the same path, with a simulated instrument as a separate process behind the terminal.
 */
#include "drivers/tty/deadline.h"
#include "instrument/usb_description.h"
#include "measure/poll_timer.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "res/resource.h"
#include "support/data_file.h"
#include "support/fake_serial_devices.h"
#include "support/modal.h"
#include "support/recorded_boxes.h"
#include "support/tty_driver.h"
#include "ui/reader_dlg.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <vector>

// These run with the loader's search path leading to the tty-backed driver.

namespace {

constexpr const char* kDescription = kUsbDescription;

// Base of the suites that call the driver directly. The tests decide which devices exist; the one
// terminal here is meant for the instrument.
class TtyDriverLibrary : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DRIVER(driver); }

    // Can be called while the tree is still empty: devices added or removed later are seen by the
    // next open, which SaysWhyOnceWhileTheSameOpenKeepsFailing depends on.
    void UseDevices() {
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
    }

    // Returns the status instead of checking it, so that tests of failing opens can use it as
    // well. The text is copied because openEx takes a pointer to writable memory.
    FT_STATUS OpenByDescription(const char* description, FT_HANDLE* handle) {
        std::string text = description;
        return driver.openEx(text.data(), FT_OPEN_BY_DESCRIPTION, handle);
    }

    // What the far side of the terminal received, waiting briefly for it.
    static std::string Received(const PseudoTerminal& terminal, std::size_t count) {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        // Bytes may come in pieces, so each read continues behind the last one. With 10 ms after
        // an empty read, it gives up after about a second.
        for (int attempt = 0; attempt < 100 && got < count; ++attempt) {
            const ssize_t n = ::read(terminal.Near(), bytes.data() + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Cut to what really came, so a short delivery shows up as a different string in the
        // caller's comparison.
        bytes.resize(got);
        return bytes;
    }

    // Plays the device: what is written on the near side is what the driver reads from its port.
    // The ASSERT ends this method and not the test that called it.
    void Send(std::string_view bytes) const {
        ASSERT_EQ(::write(terminal.Near(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Two devices are listed, the second of them by the serial number given; the
    // one opened by the instrument's description is the one on `instrument`.
    void ExpectTwoListedAndTheInstrumentOpened(const char* secondSerial,
                                               const PseudoTerminal& instrument) {
        FT_DWORD count = 0;
        EXPECT_EQ(driver.listDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        EXPECT_EQ(count, 2U);
        char serial[64] = {};
        // With FT_LIST_BY_INDEX the first argument is the index in the guise of a pointer, here 1
        // for the second device.
        EXPECT_EQ(driver.listDevices(reinterpret_cast<void*>(std::uintptr_t{1}), serial,
                                     FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER),
                  FT_OK);
        EXPECT_STREQ(serial, secondSerial);

        FT_HANDLE handle = nullptr;
        ASSERT_EQ(OpenByDescription(kDescription, &handle), FT_OK);
        char byte[] = "x";
        FT_DWORD written = 0;
        // The handle does not tell which port was opened, so a byte is sent and looked for on the
        // expected terminal.
        driver.write(handle, byte, 1, &written);
        EXPECT_EQ(Received(instrument, 1), "x");
        driver.close(handle);
    }

    // The instrument alone, on the fixture's terminal, opened by its description.
    FT_HANDLE OpenTheInstrument() {
        devices.Add(0, kDescription, "A", terminal.FarPath());
        UseDevices();
        FT_HANDLE handle = nullptr;
        // An EXPECT, since an ASSERT is not possible in a function that returns a value. After a
        // failed open the handle is null.
        EXPECT_EQ(OpenByDescription(kDescription, &handle), FT_OK);
        return handle;
    }

    TtyDriver driver;
    FakeSerialDevices devices;
    PseudoTerminal terminal;
};

TEST_F(TtyDriverLibrary, OpensOnlyTheDeviceWhoseProductIsTheWholeDescription) {
    PseudoTerminal longer;
    PseudoTerminal shorter;
    PseudoTerminal exact;
    // The exact match has the highest number, so a driver content with a part of the text would
    // stop at an earlier device, and the ping would not reach the third terminal.
    devices.Add(0, std::string(kDescription) + " Plus", "A", longer.FarPath());
    devices.Add(1, "Tesk Varnol", "B", shorter.FarPath());
    devices.Add(2, kDescription, "C", exact.FarPath());
    UseDevices();

    FT_HANDLE handle = nullptr;
    ASSERT_EQ(OpenByDescription(kDescription, &handle), FT_OK);
    FT_DWORD written = 0;
    char ping[] = "ping";
    EXPECT_EQ(driver.write(handle, ping, 4, &written), FT_OK);
    EXPECT_EQ(written, 4U);
    EXPECT_EQ(Received(exact, 4), "ping");
    EXPECT_EQ(driver.close(handle), FT_OK);
}

TEST_F(TtyDriverLibrary, SaysWhyWhenNoDeviceMatches) {
    devices.Add(0, "Tesk Varnol", "A", terminal.FarPath());
    UseDevices();

    // A recognizable value that the failed open must leave alone; the last line of the test looks
    // for it.
    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(0x1234);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenByDescription(kDescription, &handle), FT_DEVICE_NOT_FOUND);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string("no USB serial device with the description \"") +
                        kUsbDescription + "\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("ftdi_sio"), std::string::npos);
    // One newline means one line, however much the message has to explain.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(handle, reinterpret_cast<FT_HANDLE>(0x1234));
}

TEST_F(TtyDriverLibrary, TakesTheFirstOfTwoMatchingDevicesInNumberOrder) {
    PseudoTerminal second;
    PseudoTerminal first;
    // Number 10 is added before number 2 and would also come first in alphabetical order. Only a
    // comparison as numbers puts 2 in front.
    devices.Add(10, kDescription, "B", second.FarPath());
    devices.Add(2, kDescription, "A", first.FarPath());
    UseDevices();
    ExpectTwoListedAndTheInstrumentOpened("B", first);

    FT_HANDLE handle = nullptr;
    char byte[] = "x";
    FT_DWORD written = 0;
    // open takes the position in the list and not the tty number, so 1 means the device with
    // number 10.
    ASSERT_EQ(driver.open(1, &handle), FT_OK);
    driver.write(handle, byte, 1, &written);
    EXPECT_EQ(Received(second, 1), "x");
    driver.close(handle);
}

TEST_F(TtyDriverLibrary, ReadsWhatCameWhenTheTimeoutPasses) {
    FT_HANDLE handle = OpenTheInstrument();
    // Both timeouts are in milliseconds. 150 is short enough for a quick test and long enough for
    // the late bytes sent after 30 ms below.
    driver.setTimeouts(handle, 150, 150);

    Send("abc");
    char buffer[8] = {};
    FT_DWORD got = 0;
    QElapsedTimer waited;
    waited.start();
    // Five bytes are wanted and three are there. The read waits out its time and then answers
    // FT_OK with a count of 3, so a caller has to look at the count and not at the status alone.
    EXPECT_EQ(driver.read(handle, buffer, 5, &got), FT_OK);
    // The bound is below the 150 ms that were set, to leave room for coarse clocks, but high
    // enough to catch a read that returns at once.
    EXPECT_GE(waited.elapsed(), 100);
    EXPECT_EQ(got, 3U);
    EXPECT_EQ(std::string(buffer, got), "abc");

    // Bytes that arrive while it waits complete the read.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Send("defgh");
    });
    EXPECT_EQ(driver.read(handle, buffer, 5, &got), FT_OK);
    // Joined before the check, so that the sender is finished with the terminal and a thread is
    // not left running when the test ends.
    late.join();
    EXPECT_EQ(std::string(buffer, got), "defgh");
    driver.close(handle);
}

TEST_F(TtyDriverLibrary, CountsTheReceiveQueueAndPurgesIt) {
    FT_HANDLE handle = OpenTheInstrument();

    Send("1234567");
    FT_DWORD rx = 0;
    // 99 is neither expected nor likely, so the zeros checked below must have been written by the
    // driver.
    FT_DWORD tx = 99;
    FT_DWORD events = 99;
    // Bytes take a moment to cross the terminal, so the count is asked for up to 100 times, 5 ms
    // apart, until all seven are there.
    for (int attempt = 0; attempt < 100 && rx < 7; ++attempt) {
        EXPECT_EQ(driver.getStatus(handle, &rx, &tx, &events), FT_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rx, 7U);
    EXPECT_EQ(tx, 0U);
    EXPECT_EQ(events, 0U);
    // Purges the receiving side alone; the seven bytes were never read, so a count of 0 afterwards
    // can only come from the purge.
    EXPECT_EQ(driver.purge(handle, FT_PURGE_RX), FT_OK);
    driver.getStatus(handle, &rx, &tx, &events);
    EXPECT_EQ(rx, 0U);
    driver.close(handle);
}

TEST_F(TtyDriverLibrary, SetsAndReadsBackTheLine) {
    FT_HANDLE handle = OpenTheInstrument();

    EXPECT_EQ(driver.setBaudRate(handle, 9600), FT_OK);
    EXPECT_EQ(driver.setDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
              FT_OK);
    EXPECT_EQ(driver.setFlowControl(handle, FT_FLOW_XON_XOFF, 0x11, 0x13), FT_OK);
    termios line{};
    // The near side shows the settings of the line that the driver changed on the far side.
    ASSERT_EQ(tcgetattr(terminal.Near(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (CSTOPB | PARENB), 0U);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(line.c_cc[VSTART], 0x11);
    EXPECT_EQ(line.c_cc[VSTOP], 0x13);

    // Values that make no sense on this line are told apart from a known mode that the driver does
    // not offer: 0x0800 is no flow control of D2XX and is an invalid parameter, while
    // FT_FLOW_DTR_DSR is one and is not supported.
    EXPECT_EQ(driver.setBaudRate(handle, 12345), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(driver.setDataCharacteristics(handle, 5, FT_STOP_BITS_1, FT_PARITY_NONE),
              FT_INVALID_PARAMETER);
    EXPECT_EQ(driver.setFlowControl(handle, 0x0800, 0, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(driver.setFlowControl(handle, FT_FLOW_DTR_DSR, 0, 0), FT_NOT_SUPPORTED);
    driver.close(handle);
}

TEST_F(TtyDriverLibrary, AnswersABadHandleWithoutTouchingTheOutValues) {
    // An address that the driver never gave out. It must be recognized without being followed as a
    // pointer.
    FT_HANDLE bogus = reinterpret_cast<FT_HANDLE>(0x5678);
    for (FT_HANDLE handle : {FT_HANDLE{nullptr}, bogus}) {
        char buffer[4] = {};
        FT_DWORD count = 7;
        FT_DWORD rx = 7;
        FT_DWORD tx = 7;
        FT_DWORD events = 7;
        EXPECT_EQ(driver.read(handle, buffer, 4, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(driver.write(handle, buffer, 4, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(driver.getStatus(handle, &rx, &tx, &events), FT_INVALID_HANDLE);
        EXPECT_EQ(driver.close(handle), FT_INVALID_HANDLE);
        // Four counters of 7 make 28, so one sum shows whether a call wrote to any of them.
        EXPECT_EQ(count + rx + tx + events, 28U);
    }
}

// A logger retries every 2 s at the most while the instrument is unplugged: a
// minute of tries says why once, and again only once it has been back.
TEST_F(TtyDriverLibrary, SaysWhyOnceWhileTheSameOpenKeepsFailing) {
    UseDevices();
    FT_HANDLE handle = nullptr;
    // Makes the given number of failing opens and counts the lines they wrote to stderr together.
    const auto linesSaid = [&](int tries) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < tries; ++i) {
            EXPECT_EQ(OpenByDescription(kDescription, &handle), FT_DEVICE_NOT_FOUND);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        return std::count(said.begin(), said.end(), '\n');
    };
    // 30 tries at 2 s are the minute spoken of above.
    EXPECT_EQ(linesSaid(30), 1);
    devices.Add(0, kDescription, "A", terminal.FarPath());
    // The successful open in between is what makes the next failure news again. Without it the
    // second round would be expected to stay silent.
    ASSERT_EQ(OpenByDescription(kDescription, &handle), FT_OK);
    driver.close(handle);
    devices.Remove(0);
    EXPECT_EQ(linesSaid(30), 1);
}

// Busy through a handle of this very program is said so, not blamed on another.
TEST_F(TtyDriverLibrary, SaysWhoHoldsABusyDevice) {
    // Tries to open the device a second time while it is held and returns what the driver said
    // about it.
    const auto busyMessage = [&] {
        FT_HANDLE second = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenByDescription(kDescription, &second), FT_DEVICE_NOT_OPENED);
        return testing::internal::GetCapturedStderr();
    };
    FT_HANDLE first = OpenTheInstrument();
    const std::string here = busyMessage();
    EXPECT_NE(here.find("is busy: this program holds it already, through another handle; close "
                        "that handle first"),
              std::string::npos)
        << here;
    // Closed before the next part, so that the program's own handle can no longer be the reason
    // for the refusal.
    driver.close(first);

    // Stands in for another program. A flock lock belongs to the open file and not to the process,
    // so a lock taken through this separate open blocks the driver although both are in one
    // process. O_NOCTTY keeps the terminal from becoming the test's controlling one.
    const int elsewhere = ::open(terminal.FarPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(elsewhere, 0);
    ASSERT_EQ(::flock(elsewhere, LOCK_EX | LOCK_NB), 0);
    const std::string other = busyMessage();
    EXPECT_NE(other.find("is busy: another program holds it; close that program first"),
              std::string::npos)
        << other;
    ::close(elsewhere);
}

TEST_F(TtyDriverLibrary, ListsAndOpensBesideATtyNumberTooLongForAnyInteger) {
    PseudoTerminal odd;
    // Twenty nines are more than the largest unsigned 64-bit number, about 1.8 times ten to the
    // nineteenth. The device must still be listed, and behind number 3.
    devices.Add("99999999999999999999", "Another device", "Z", odd.FarPath());
    devices.Add(3, kDescription, "A", terminal.FarPath());
    UseDevices();
    ExpectTwoListedAndTheInstrumentOpened("Z", terminal);
}

TEST_F(TtyDriverLibrary, GivesTheLineBackAsItFoundIt) {
    termios found{};
    ASSERT_EQ(tcgetattr(terminal.Near(), &found), 0);
    // Gives the line a speed, a parity, stop bits and flags that differ from what the driver is
    // told to set later, so that a restore left out would be noticed.
    cfsetspeed(&found, B2400);
    found.c_cflag |= PARENB | CSTOPB;
    found.c_iflag |= IXANY;
    ASSERT_EQ(tcsetattr(terminal.Near(), TCSANOW, &found), 0);
    // Read back because tcsetattr reports success even if the terminal took only some of the
    // changes. The comparison has to start from what it really holds.
    ASSERT_EQ(tcgetattr(terminal.Near(), &found), 0);

    // The driver has to note the settings during this open, before the calls below change them.
    FT_HANDLE handle = OpenTheInstrument();
    EXPECT_EQ(driver.setBaudRate(handle, 9600), FT_OK);
    EXPECT_EQ(driver.setDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
              FT_OK);
    EXPECT_EQ(driver.setFlowControl(handle, FT_FLOW_XON_XOFF, 0x11, 0x13), FT_OK);
    EXPECT_EQ(driver.close(handle), FT_OK);

    termios after{};
    ASSERT_EQ(tcgetattr(terminal.Near(), &after), 0);
    // Compared field by field, so that a failure names the part of the settings that was not
    // restored.
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&found));
    EXPECT_EQ(std::memcmp(after.c_cc, found.c_cc, sizeof found.c_cc), 0);
}

TEST_F(TtyDriverLibrary, AWriteToADeviceThatDoesNotReadEndsAtItsTimeout) {
    FT_HANDLE handle = OpenTheInstrument();
    driver.setTimeouts(handle, 200, 200);
    // One mebibyte is far more than a terminal buffers while nobody reads its near side, so the
    // write is bound to get stuck.
    std::vector<char> bytes(std::size_t{1} << 20, 'x');
    const auto size = static_cast<FT_DWORD>(bytes.size());
    FT_DWORD written = 0;
    // Runs in another thread, because a write that ignored its timeout would otherwise hang the
    // whole test program.
    auto write = std::async(std::launch::async,
                            [&] { return driver.write(handle, bytes.data(), size, &written); });
    if (write.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the write outlived its timeout by far";
        // Hanging up frees the stuck write. Without it the get below would wait for ever.
        terminal.HangUp();
    }
    // As with reads, running out of time is no error: the status is FT_OK and the count tells how
    // much went out.
    EXPECT_EQ(write.get(), FT_OK);
    EXPECT_GT(written, 0U);
    EXPECT_LT(written, size);
    driver.close(handle);
}

// The file descriptors this process has open.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

// One call with a null pointer in a place where the driver has to write or read. The other
// pointers stay valid, so the refusal can be blamed on the null.
struct NullCase {
    const char* name;
    // Passes null for one out-pointer and `untouched` for any other.
    std::function<FT_STATUS(const TtyDriver&, FT_HANDLE, FT_DWORD* untouched)> call;
};

void PrintTo(const NullCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class NullOutPointer : public TtyDriverLibrary, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullOutPointer, IsRefusedAndChangesNothing) {
    FT_HANDLE handle = OpenTheInstrument();
    // Sent before the call, so that a refused read can be caught taking bytes from the queue.
    Send("abc");
    const std::size_t descriptors = OpenDescriptors();

    FT_DWORD untouched = 7;
    EXPECT_EQ(GetParam().call(driver, handle, &untouched), FT_INVALID_PARAMETER);
    EXPECT_EQ(untouched, 7U);
    // An open that is refused must not leave the port open behind it, which would show as one more
    // descriptor.
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // Starts at -1, so that the 0 must come from the ioctl. A zero there means that the refused
    // write sent nothing to the device.
    int sent = -1;
    ASSERT_EQ(::ioctl(terminal.Near(), FIONREAD, &sent), 0);
    EXPECT_EQ(sent, 0);
    // Limits the read below to half a second in case the bytes were lost, where it could otherwise
    // wait without end.
    driver.setTimeouts(handle, 500, 500);
    char bytes[3] = {};
    FT_DWORD got = 0;
    EXPECT_EQ(driver.read(handle, bytes, 3, &got), FT_OK);
    EXPECT_EQ(std::string(bytes, got), "abc");
    EXPECT_EQ(driver.close(handle), FT_OK);
}

// Named so that they run with the tty-backed driver, as the suites above.
INSTANTIATE_TEST_SUITE_P(
    TtyDriver, NullOutPointer,
    ::testing::Values(
        NullCase{"OpenByNumber",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD*) { return d.open(0, nullptr); }},
        NullCase{"OpenByDescription",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD*) {
                     std::string description = kDescription;
                     return d.openEx(description.data(), FT_OPEN_BY_DESCRIPTION, nullptr);
                 }},
        NullCase{"CountDevices",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD*) {
                     return d.listDevices(nullptr, nullptr, FT_LIST_NUMBER_ONLY);
                 }},
        NullCase{"ListOneDevice",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD*) {
                     return d.listDevices(nullptr, nullptr,
                                          FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION);
                 }},
        NullCase{"ListAllWithoutPlaces",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD* untouched) {
                     return d.listDevices(nullptr, untouched, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION);
                 }},
        NullCase{"ListAllWithoutCount",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD*) {
                     // The array of places is closed by a null pointer, so here there is room for
                     // one device and just the count is missing.
                     char place[64] = {};
                     char* places[] = {place, nullptr};
                     return d.listDevices(places, nullptr, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION);
                 }},
        NullCase{"ListAllIntoTooFewPlaces",
                 [](const TtyDriver& d, FT_HANDLE, FT_DWORD* untouched) {
                     // The closing null comes first, so there is no room at all while one device
                     // is listed. This has to be refused before the count is written.
                     char* places[] = {nullptr};
                     return d.listDevices(places, untouched, FT_LIST_ALL | FT_OPEN_BY_DESCRIPTION);
                 }},
        NullCase{"ReadCount",
                 [](const TtyDriver& d, FT_HANDLE h, FT_DWORD*) {
                     char bytes[3];
                     return d.read(h, bytes, 3, nullptr);
                 }},
        NullCase{"ReadBuffer",
                 [](const TtyDriver& d, FT_HANDLE h, FT_DWORD* untouched) {
                     return d.read(h, nullptr, 3, untouched);
                 }},
        NullCase{"WriteCount",
                 [](const TtyDriver& d, FT_HANDLE h, FT_DWORD*) {
                     char bytes[] = "xyz";
                     return d.write(h, bytes, 3, nullptr);
                 }},
        NullCase{"WriteBuffer",
                 [](const TtyDriver& d, FT_HANDLE h, FT_DWORD* untouched) {
                     return d.write(h, nullptr, 3, untouched);
                 }},
        NullCase{"QueueStatus", [](const TtyDriver& d, FT_HANDLE h,
                                   FT_DWORD*) { return d.getQueueStatus(h, nullptr); }},
        NullCase{"StatusReceived",
                 [](const TtyDriver& d, FT_HANDLE h, FT_DWORD* untouched) {
                     return d.getStatus(h, nullptr, untouched, untouched);
                 }},
        NullCase{"StatusUnsent",
                 [](const TtyDriver& d, FT_HANDLE h,
                    FT_DWORD* untouched) { return d.getStatus(h, untouched, nullptr, untouched); }},
        NullCase{
            "StatusEvents",
            [](const TtyDriver& d, FT_HANDLE h,
               FT_DWORD* untouched) { return d.getStatus(h, untouched, untouched, nullptr); }}),
    [](const ::testing::TestParamInfo<NullCase>& info) { return info.param.name; });

// For as long as it lives, the process opens files as a user without access to
// the node: as root, as the user nobody; otherwise as its owner with every
// permission of the owner taken away.
class WithoutAccess {
public:
    // The node is used by the second branch alone. As root its mode stays as the test set it, and
    // the process changes its user instead.
    explicit WithoutAccess(const std::string& node) : m_node(node) {
        if (m_asRoot) {
            // Changes the effective user alone. The saved user stays root, which is what allows
            // the destructor to change back.
            EXPECT_EQ(::seteuid(kNobody), 0);
        } else {
            EXPECT_EQ(::stat(node.c_str(), &m_found), 0);
            // Keeps just the group's bits, so 0660 becomes 0060. The owner is judged by the
            // owner's bits even when also in the group, and so is locked out.
            EXPECT_EQ(::chmod(node.c_str(), m_found.st_mode & 0070), 0);
        }
    }
    ~WithoutAccess() {
        if (m_asRoot) {
            EXPECT_EQ(::seteuid(0), 0);
        } else {
            // st_mode also carries the type of the file. The mask leaves the permission bits,
            // which are all that chmod takes.
            EXPECT_EQ(::chmod(m_node.c_str(), m_found.st_mode & 07777), 0);
        }
    }
    // A copy would undo the change a second time, and too early.
    WithoutAccess(const WithoutAccess&) = delete;
    WithoutAccess& operator=(const WithoutAccess&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    // Found out once, at construction. Asked again in the destructor, the answer would be wrong,
    // for the effective user is then nobody.
    const bool m_asRoot = ::geteuid() == 0;
    std::string m_node;
    struct stat m_found {};
};

// One state of the node and of the udev rule, with the advice that should follow from it.
struct AccessCase {
    const char* name;
    mode_t mode;            // given to the node before the open
    const char* ruleFolder; // null: the rule is not installed
    bool namesTheGroup;
};

void PrintTo(const AccessCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class PermissionDenied : public TtyDriverLibrary,
                         public ::testing::WithParamInterface<AccessCase> {};

// The node's group is one the test is not in: the terminal's group, tty on most
// systems; root, whose terminals may be in its own group, gives it to tty.
TEST_P(PermissionDenied, AdvisesJoiningTheGroupOnlyWhereThatLetsOneIn) {
    const AccessCase& testCase = GetParam();
    // The folder is relative to the system root of the faked tree, and the rule has to be there
    // before the open that fails.
    if (testCase.ruleFolder != nullptr) {
        devices.InstallRule(testCase.ruleFolder);
    }
    devices.Add(0, kDescription, "A", terminal.FarPath());
    UseDevices();
    if (::geteuid() == 0) {
        const group* tty = ::getgrnam("tty");
        // Group 5 is used when the system has no entry for tty.
        ASSERT_EQ(::chown(terminal.FarPath().c_str(), 0, tty != nullptr ? tty->gr_gid : 5), 0);
    }
    ASSERT_EQ(::chmod(terminal.FarPath().c_str(), testCase.mode), 0);
    struct stat node {};
    ASSERT_EQ(::stat(terminal.FarPath().c_str(), &node), 0);
    const group* owner = ::getgrgid(node.st_gid);
    ASSERT_NE(owner, nullptr);
    // Copied at once, since getgrgid returns storage that the next lookup of a group may
    // overwrite.
    const std::string groupName = owner->gr_name;

    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(0x1234);
    testing::internal::CaptureStderr();
    {
        // The block keeps the loss of access as short as the open itself. The checks and the
        // clean-up after it run with normal rights again.
        const WithoutAccess other(terminal.FarPath());
        EXPECT_EQ(OpenByDescription(kDescription, &handle), FT_DEVICE_NOT_OPENED);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(handle, reinterpret_cast<FT_HANDLE>(0x1234));
    const std::string join =
        "add yourself to it (sudo usermod -aG " + groupName + " $USER, then log in again)";
    // Joining the group is worth advising only if the group may both read and write: true for
    // 0660, but not for 0620 or 0600. In the other cases the word usermod must not appear at all.
    if (testCase.namesTheGroup) {
        EXPECT_NE(
            said.find("permission denied: it belongs to the group " + groupName + ": " + join),
            std::string::npos)
            << said;
    } else {
        EXPECT_EQ(said.find("usermod"), std::string::npos) << said;
        char mode[8] = {};
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(testCase.mode));
        EXPECT_NE(said.find("permission denied: no group you could join may open it (group " +
                            groupName + ", mode " + mode + "): "),
                  std::string::npos)
            << said;
    }
    // This half of the advice depends on the rule alone and is expected whatever the mode is. For
    // an installed rule the message names the full path, below the faked system root.
    const std::string rule =
        testCase.ruleFolder == nullptr
            ? "install the reader's udev rule 70-tesk-varnol.rules (package teskvarnol-common), "
              "which is not installed"
            : "the reader's udev rule is installed (" + devices.SystemRoot() + "/" +
                  testCase.ruleFolder +
                  "/70-tesk-varnol.rules): if the instrument was plugged in before it was, run "
                  "sudo udevadm control --reload and plug the instrument in again";
    EXPECT_NE(said.find(rule), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    TtyDriver, PermissionDenied,
    ::testing::Values(AccessCase{"GroupMayReadAndWriteRuleNotInstalled", 0660, nullptr, true},
                      AccessCase{"GroupMayReadAndWriteRuleInstalledByHand", 0660,
                                 "etc/udev/rules.d", true},
                      AccessCase{"GroupMayReadAndWriteRuleInstalledByThePackage", 0660,
                                 "usr/lib/udev/rules.d", true},
                      AccessCase{"GroupMayOnlyWrite", 0620, nullptr, false},
                      AccessCase{"OwnerAlone", 0600, nullptr, false},
                      AccessCase{"OwnerAloneRuleInstalled", 0600, "usr/lib/udev/rules.d", false}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return info.param.name; });

// A timeout, the time already gone and the number that poll should then be given. For poll, -1
// means no limit and 0 means not to wait.
struct DeadlineCase {
    const char* name;
    FT_DWORD timeoutMs;
    std::chrono::microseconds elapsed;
    int pollMs;
};

void PrintTo(const DeadlineCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class Deadlines : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(Deadlines, TellsPollHowLongToWait) {
    // The start and the present are both passed in, so even a deadline of weeks is tested without
    // waiting.
    const auto start = Deadline::Clock::now();
    const Deadline deadline(GetParam().timeoutMs, start);
    EXPECT_EQ(deadline.PollMs(start + GetParam().elapsed), GetParam().pollMs);
}

using std::chrono::microseconds;
// With 99,500 of 100,000 microseconds gone, half a millisecond is left and counts as 1; as 0 it
// would make poll return at once, again and again. Timeouts from 0x80000000 up do not fit an int
// and are held at INT_MAX. In the last row the number is widened to 64 bits before it is
// multiplied by 1000, which would overflow 32 bits, and 10 ms remain.
INSTANTIATE_TEST_SUITE_P(
    TtyDriver, Deadlines,
    ::testing::Values(DeadlineCase{"ZeroWaitsForEver", 0, microseconds(0), -1},
                      DeadlineCase{"OneMillisecond", 1, microseconds(0), 1},
                      DeadlineCase{"PartOfAMillisecondLeft", 100, microseconds(99'500), 1},
                      DeadlineCase{"Passed", 100, microseconds(100'000), 0},
                      DeadlineCase{"LongPassed", 100, microseconds(5'000'000), 0},
                      DeadlineCase{"LargestPoll", 0x7fffffff, microseconds(0), INT_MAX},
                      DeadlineCase{"TwoToTheThirtyFirst", 0x80000000, microseconds(0), INT_MAX},
                      DeadlineCase{"Largest", 0xffffffff, microseconds(0), INT_MAX},
                      DeadlineCase{"LargestNearlyPassed", 0xffffffff,
                                   microseconds(std::int64_t{0xffffffff - 10} * 1000), 10}),
    [](const ::testing::TestParamInfo<DeadlineCase>& info) { return info.param.name; });

// The reader's whole path over real tty I/O: the simulated instrument runs as a
// program behind a pseudo-terminal that the fake sysfs presents as a ttyUSB.
class TtyDriverReader : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DRIVER(driver);
        instrument.start(TTY_INSTRUMENT_PATH, {"--celsius", "23.456"});
        ASSERT_TRUE(instrument.waitForReadyRead(10000));
        // The first line that the instrument prints is the path of its terminal. The device can be
        // added only once that is known, hence the wait before it.
        const std::string farSide = instrument.readLine().trimmed().toStdString();
        devices.Add(0, kDescription, "TV000001", farSide);
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
        // The recorded lines begin with the time of day, so the clock is held still to make them
        // predictable.
        FixCurrentTimeForTesting(kFixedTime);
    }
    void TearDown() override {
        // Killed first, so that the wait is short. The wait is needed because a QProcess should
        // not be destroyed while its program still runs.
        instrument.kill();
        instrument.waitForFinished();
    }

    // Waits for the whole reply to be queued, then lets the poll timer tick.
    void TickWithReply() {
        FT_DWORD rx = 0;
        FT_DWORD tx = 0;
        FT_DWORD events = 0;
        // Up to 300 rounds of 10 ms, so about three seconds, for the 24 bytes that make up one
        // reply. A tick before the whole reply is there would find too little to read.
        for (int attempt = 0; attempt < 300 && rx < 24; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            dlg.GetStatus(&rx, &tx, &events);
        }
        ASSERT_GE(rx, 24U);
        // The tick is sent by hand, so that the moment of reading is fixed by the test and not by
        // a clock.
        dlg.SendMessage(WM_TIMER, ID_POLL_TIMER);
    }
    void Click(int id) { ClickButton(dlg, id); }
    QString Text(int id) { return FieldText(dlg, id); }

    QProcess instrument;
    TtyDriver driver;
    FakeSerialDevices devices;
    RecordedBoxes boxes;
    CReaderDlg dlg;
};

TEST_F(TtyDriverReader, DetectsReadsAndRecordsAnInstrumentOnATerminal) {
    const INT_PTR result = RunModal(dlg, [&] {
        EXPECT_EQ(Text(IDC_DEVICE_STATUS), "TeskVarnol SIMUL    ");
        // An ASSERT in this lambda leaves the lambda and not the test, so the checks after
        // RunModal still run.
        ASSERT_TRUE(dlg.GetDlgItem(IDC_START)->GetSafeHwnd()->isEnabled());

        Click(IDC_START);
        // Stops the real timer that would otherwise tick as well. The file must hold exactly the
        // two readings made by TickWithReply.
        dlg.KillTimer(ID_POLL_TIMER);
        Click(IDC_REC);
        TickWithReply();
        EXPECT_EQ(Text(IDC_TEMP_C), "+23.456   ");
        // 23.456 times 1.8 plus 32 is 74.2208, shown with three places as 74.221.
        EXPECT_EQ(Text(IDC_TEMP_F), "+74.221   ");
        EXPECT_EQ(Text(IDC_RESISTANCE), "1091.355 ");
        // A second tick gives a second record and shows that the instrument is asked again after a
        // reading.
        TickWithReply();
        // The recording is ended before the dialog is left, and the file is expected to close with
        // kEnd.
        Click(IDC_END);
        Click(IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.shown.empty());

    // In the file the resistance carries a plus sign that the dialog's field does not show, and
    // the line ends in a carriage return and a newline.
    const std::string line = TimeOfDay() + "+23.456    +1091.355\r\n";
    EXPECT_EQ(FileBytes(), kHeader + line + line + kEnd);
}

} // namespace
