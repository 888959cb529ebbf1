/*
 * Drives one driver from several threads against fake serial devices backed by pseudo-terminals,
 * and checks that opening, using and closing them stays consistent. Each test adds its devices
 * first and then points the driver at the fake roots, because its threads share that one driver.
 * The workers count what goes wrong, and the main thread checks the counters once they are joined.
 * Two tests also compare the process's open descriptors before and after, so that a close which
 * leaves one behind shows up.
 */
#include "instrument/usb_description.h"
#include "support/fake_serial_devices.h"
#include "support/tty_driver.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Several threads at once on the tty-backed driver, found through the loader's
// search path. Every case repeats a fixed number of times; the sanitizers, not
// luck, are what finds a race here.

namespace {

constexpr const char* kDescription = kUsbDescription;
constexpr int kThreads = 4;
constexpr int kRounds = 100;
// Far beyond every timeout below that is meant to pass, far below one that
// would otherwise end a waiting call.
constexpr auto kLongEnough = std::chrono::seconds(10);

// The iterator holds a descriptor of its own while it walks the folder, and counts that one too.
// Every call carries the same extra, so compare two results rather than reading one as an exact
// number.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

class TtyDriverThreads : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DRIVER(driver); }

    void UseDevices() {
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
    }

    FT_STATUS Open(const std::string& serialNumber, FT_HANDLE* handle) const {
        // openEx takes a pointer to non-const data, so the serial number is copied into a string
        // that belongs to this call alone.
        std::string wanted = serialNumber;
        return driver.openEx(wanted.data(), FT_OPEN_BY_SERIAL_NUMBER, handle);
    }

    // The instrument alone, on the fixture's terminal.
    FT_HANDLE OpenTheInstrument() {
        devices.Add(0, kDescription, "A", terminal.FarPath());
        UseDevices();
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(Open("A", &handle), FT_OK);
        return handle;
    }

    TtyDriver driver;
    FakeSerialDevices devices;
    PseudoTerminal terminal;
};

TEST_F(TtyDriverThreads, EachOpensAndClosesADeviceOfItsOwn) {
    std::array<PseudoTerminal, kThreads> terminals;
    for (int t = 0; t < kThreads; ++t) {
        devices.Add(t, kDescription, std::to_string(t), terminals[t].FarPath());
    }
    UseDevices();
    // Counted after the terminals are made, so that whatever they hold open is in both counts.
    const std::size_t descriptors = OpenDescriptors();

    // Plain integers are enough: thread t alone writes failures[t], and they are read after the
    // end of the block has joined the threads.
    std::array<int, kThreads> failures{};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < kRounds; ++round) {
                    FT_HANDLE handle = nullptr;
                    FT_DWORD rx = 0;
                    FT_DWORD tx = 0;
                    FT_DWORD events = 0;
                    // The chain stops at the first call that fails, so a round adds at most one
                    // and a thread's count ends between 0 and 100.
                    if (Open(std::to_string(t), &handle) != FT_OK ||
                        driver.getStatus(handle, &rx, &tx, &events) != FT_OK ||
                        driver.close(handle) != FT_OK) {
                        ++failures[t];
                    }
                }
            });
        }
    }
    EXPECT_EQ(failures, (std::array<int, kThreads>{}));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(TtyDriverThreads, ContendForOneDeviceThatOnlyOneHoldsAtATime) {
    devices.Add(0, kDescription, "A", terminal.FarPath());
    UseDevices();
    const std::size_t descriptors = OpenDescriptors();

    std::atomic<int> holders = 0;
    std::atomic<int> overlaps = 0;
    std::atomic<int> unexpected = 0;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int round = 0; round < kRounds; ++round) {
                    FT_HANDLE handle = nullptr;
                    const FT_STATUS opened = Open("A", &handle);
                    // A refusal is expected while another thread holds the device. It uses up the
                    // round, so the number of successful opens varies and is not checked.
                    if (opened == FT_DEVICE_NOT_OPENED) {
                        continue;
                    }
                    if (opened != FT_OK) {
                        ++unexpected;
                        continue;
                    }
                    // Both changes of the counter lie within the time the handle is held. With
                    // --holders after the close, another thread could open the device and count 2
                    // before this one had counted itself out, a false overlap.
                    if (++holders > 1) {
                        ++overlaps;
                    }
                    --holders;
                    if (driver.close(handle) != FT_OK) {
                        ++unexpected;
                    }
                }
            });
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // One more open shows that the last close gave the device back.
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(Open("A", &handle), FT_OK);
    driver.close(handle);
}

TEST_F(TtyDriverThreads, CallsOnAHandleEndCleanlyWhenAnotherThreadClosesIt) {
    devices.Add(0, kDescription, "A", terminal.FarPath());
    UseDevices();

    std::atomic<int> unexpected = 0;
    for (int round = 0; round < kRounds; ++round) {
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(Open("A", &handle), FT_OK);
        // Zero means no time limit, so a read that is not filled has to be ended by the close.
        driver.setTimeouts(handle, 0, 0);
        // Destroyed, and so joined, before the handle it refers to and before the next round opens
        // the device again.
        std::jthread user([&] {
            // An I/O error is allowed for a call cut short, but only FT_INVALID_HANDLE ends the
            // loop: the thread goes on calling until the driver no longer knows the handle.
            const auto expected = [&](FT_STATUS status) {
                if (status != FT_OK && status != FT_IO_ERROR && status != FT_INVALID_HANDLE) {
                    ++unexpected;
                }
                return status != FT_INVALID_HANDLE;
            };
            char bytes[8] = "abc";
            FT_DWORD count = 0;
            FT_DWORD rx = 0;
            FT_DWORD tx = 0;
            FT_DWORD events = 0;
            while (expected(driver.getStatus(handle, &rx, &tx, &events)) &&
                   expected(driver.setBaudRate(handle, 9600)) &&
                   expected(driver.write(handle, bytes, 3, &count)) &&
                   expected(driver.read(handle, bytes, sizeof bytes, &count))) {
            }
        });
        // The close comes 20 µs later each round, from 0 to 1980 µs, so that it falls on different
        // calls of the loop.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 20));
        EXPECT_EQ(driver.close(handle), FT_OK);
    }
    EXPECT_EQ(unexpected, 0);
}

struct WaitingCase {
    const char* name;
    // Set for reads and writes alike. 0 waits for ever; 60'000 ms is longer than kLongEnough, so a
    // call that merely times out does not pass.
    FT_DWORD timeoutMs;
    bool write;
};

void PrintTo(const WaitingCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring a second ::testing::Test
// base beside the fixture's.
class CloseWakes : public TtyDriverThreads, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(CloseWakes, ACallWaitingOnTheDevice) {
    FT_HANDLE handle = OpenTheInstrument();
    driver.setTimeouts(handle, GetParam().timeoutMs, GetParam().timeoutMs);
    // Far more than a terminal holds, so that the write waits.
    std::vector<char> bytes(std::size_t{1} << 20);
    const auto size = static_cast<FT_DWORD>(bytes.size());
    FT_DWORD count = 0;
    // Declared after the buffer and the count, because the future's destructor waits for the call,
    // which uses both.
    auto call = std::async(std::launch::async, [&] {
        return GetParam().write ? driver.write(handle, bytes.data(), size, &count)
                                : driver.read(handle, bytes.data(), size, &count);
    });
    // Gives the call time to start waiting; one that began after the close would not be woken by
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(driver.close(handle), FT_OK);
    // get() below waits without limit, so a call that is still stuck is recorded as a failure and
    // released by hanging up the terminal.
    if (call.wait_for(kLongEnough) != std::future_status::ready) {
        ADD_FAILURE() << "closing the handle did not end the call";
        terminal.HangUp();
    }
    EXPECT_EQ(call.get(), FT_IO_ERROR);
    EXPECT_LT(count, size);
}

// Named so that they run with the tty-backed driver, as the suites above.
INSTANTIATE_TEST_SUITE_P(TtyDriver, CloseWakes,
                         ::testing::Values(WaitingCase{"ReadForEver", 0, false},
                                           WaitingCase{"ReadForAMinute", 60'000, false},
                                           WaitingCase{"WriteForEver", 0, true},
                                           WaitingCase{"WriteForAMinute", 60'000, true}),
                         [](const ::testing::TestParamInfo<WaitingCase>& info) {
                             return info.param.name;
                         });

} // namespace
