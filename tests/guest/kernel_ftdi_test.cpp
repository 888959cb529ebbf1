/*
 * Runs the driver, the logger and the reader against an emulated chip behind the kernel's serial
 * driver, and checks both ends: what the calls return and what the chip's own line file says it
 * was told. The driver tests go from listing and line settings through measuring to unplugging and
 * access by other users; the logger and reader tests then run whole programs on the same device.
 * All of them share one chip and one node, so a test that unplugs the chip or changes the node's
 * owner has to put it back for those after it.
 */
#include "instrument/commands.h"
#include "instrument/reply.h"
#include "instrument/usb_description.h"
#include "logger_program.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "res/resource.h"
#include "sim/ft232r/gadget_paths.h"
#include "support/data_file.h"
#include "support/dialog_screen.h"
#include "support/recorded_boxes.h"
#include "support/tty_driver.h"
#include "ui/reader_dlg.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The tty-backed driver, the reader and the logger on the kernel's own ftdi_sio
// driver: these run only inside the system tests/guest/run.sh boots, where
// sim/ft232r plays the instrument's FT232R on the kernel's dummy USB controller.
// Each figure worth a look is printed on a line starting "figure:".

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kSerial = "TV000001";
// The path is fixed, so a replugged chip has to come back under the same number for PlugIn to see
// it.
constexpr const char* kNode = "/dev/ttyUSB0";
// The users of the booted system: one in dialout, one in no group of note.
constexpr uid_t kMember = 1000;
constexpr uid_t kOutsider = 1001;
// PlugIn waits for this group on the node, and the access test gives it back after taking it away.
constexpr gid_t kDialout = 20;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Flushed at once, so the figure is out even if a later step ends the process.
void Figure(const std::string& text) {
    std::printf("figure: %s\n", text.c_str());
    std::fflush(stdout);
}

// How the host has set the chip's line, as the chip saw it.
std::string ChipLine() {
    // Opened afresh on each call to get the present state; a file that cannot be read gives an
    // empty line.
    std::ifstream in(kFt232rLineFile);
    std::string line;
    std::getline(in, line);
    return line;
}

// The spaces put around both sides make it match whole settings: "baud=9600" is not found in
// "baud=96000". The file is looked at for up to two seconds, as a setting may show there a little
// after the call that made it.
bool ChipLineHas(const std::string& setting) {
    return Eventually(
        [&] { return (" " + ChipLine() + " ").find(" " + setting + " ") != std::string::npos; },
        2s);
}

// Pulls the emulated chip out or plugs it in, and waits for its node to go or
// come (with its owner and mode, which the booted system's mdev gives it).
void Unplug() {
    // An empty name in this file unbinds the gadget from its controller. The temporary stream
    // closes at the end of the statement, so the write is done before the wait begins. A failed
    // ASSERT here leaves this helper but not the test that called it.
    std::ofstream(kFt232rUdcFile) << "\n";
    ASSERT_TRUE(Eventually([] { return !fs::exists(kNode); })) << kNode << " stays";
}
void PlugIn() {
    // Binding needs the name of a controller, and the first one listed is taken.
    const fs::path udc = fs::directory_iterator("/sys/class/udc")->path().filename();
    std::ofstream(kFt232rUdcFile) << udc.string() << "\n";
    ASSERT_TRUE(Eventually([] {
        // The node can exist before it has been given its group, so waiting for the path alone
        // could let a test go on too early.
        struct stat node {};
        return ::stat(kNode, &node) == 0 && node.st_gid == kDialout;
    })) << kNode
        << " does not come back";
}

class KernelFtdiDriver : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DRIVER(driver); }

    // The text is copied because the driver takes a pointer it may write through. A failed open is
    // noted but does not stop the test, so a caller that cannot go on with a null handle has to
    // check for it.
    FT_HANDLE Open(const char* text, FT_DWORD flags) {
        std::string argument = text;
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(driver.openEx(argument.data(), flags, &handle), FT_OK) << text;
        return handle;
    }
    // Sets the line as the instrument needs it: its baud rate, 8 data bits, no parity, 1 stop bit
    // and XON/XOFF flow control. These belong to the handle's session, so they are made again
    // after each open that is to talk to the instrument.
    FT_HANDLE OpenTheInstrument() {
        FT_HANDLE handle = Open(kUsbDescription, FT_OPEN_BY_DESCRIPTION);
        EXPECT_EQ(driver.setBaudRate(handle, kLineBaudRate), FT_OK);
        EXPECT_EQ(driver.setDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
                  FT_OK);
        EXPECT_EQ(driver.setFlowControl(handle, FT_FLOW_XON_XOFF, kXonChar, kXoffChar), FT_OK);
        return handle;
    }
    // Hands back the status alone; a caller learns that the whole command went out from the reply
    // it gets.
    FT_STATUS Send(FT_HANDLE handle, std::array<char, 5> command) {
        FT_DWORD written = 0;
        return driver.write(handle, command.data(), command.size(), &written);
    }
    // How long until the first byte is queued, and until `count` are.
    std::pair<Clock::duration, Clock::duration> Arrival(FT_HANDLE handle, FT_DWORD count) {
        // Time runs from here and not from the write, so this has to be called straight after Send
        // for the figures to mean anything.
        const auto sent = Clock::now();
        std::optional<Clock::duration> first;
        FT_DWORD queued = 0;
        // Gives up after three seconds without failing the test: the caller's read then comes up
        // short and shows it.
        while (queued < count && Clock::now() - sent < 3s) {
            EXPECT_EQ(driver.getQueueStatus(handle, &queued), FT_OK);
            if (queued > 0 && !first) {
                first = Clock::now() - sent;
            }
            // The pause sets how fine the figures are, about half a millisecond.
            std::this_thread::sleep_for(500us);
        }
        // If nothing came, the first time is the longest duration there is, not zero, so it cannot
        // pass for a quick reply.
        return {first.value_or(Clock::duration::max()), Clock::now() - sent};
    }

    TtyDriver driver;
    const DriverLibrary& library = driver.library;
};

TEST_F(KernelFtdiDriver, ListsTheInstrumentAndOpensItByDescriptionAndBySerial) {
    FT_DWORD count = 0;
    ASSERT_EQ(D2XX_FUNCTION(library, CreateDeviceInfoList)(&count), FT_OK);
    // Has to hold before the next call, which is given room for a single node.
    ASSERT_EQ(count, 1U);
    FT_DEVICE_LIST_INFO_NODE node{};
    ASSERT_EQ(D2XX_FUNCTION(library, GetDeviceInfoList)(&node, &count), FT_OK);
    EXPECT_STREQ(node.Description, kUsbDescription);
    EXPECT_STREQ(node.SerialNumber, kSerial);
    EXPECT_EQ(node.Type, FT_DEVICE_232R);
    // The vendor, 0x0403, is in the upper half and the product, 0x6001, in the lower.
    EXPECT_EQ(node.ID, 0x04036001U);
    // Nothing has opened the device yet, so the flag for an open device must be clear.
    EXPECT_EQ(node.Flags, 0U);
    Figure("listed \"" + std::string(node.Description) + "\" serial " + node.SerialNumber +
           " location 0x" + (std::ostringstream() << std::hex << node.LocId).str());

    // Closed again before the open by serial number, so that the second open finds the device
    // free.
    FT_HANDLE handle = Open(kUsbDescription, FT_OPEN_BY_DESCRIPTION);
    EXPECT_EQ(driver.close(handle), FT_OK);
    handle = Open(kSerial, FT_OPEN_BY_SERIAL_NUMBER);
    char description[64] = {};
    char serial[16] = {};
    FT_DEVICE type = 0;
    FT_DWORD id = 0;
    ASSERT_EQ(
        D2XX_FUNCTION(library, GetDeviceInfo)(handle, &type, &id, serial, description, nullptr),
        FT_OK);
    EXPECT_STREQ(description, kUsbDescription);
    EXPECT_STREQ(serial, kSerial);
    FT_DWORD version = 0;
    ASSERT_EQ(D2XX_FUNCTION(library, GetDriverVersion)(handle, &version), FT_OK);
    // The shift drops the lowest byte, so 0x060109 and 0x060112 both pass as 0x0601.
    EXPECT_EQ(version >> 8, 0x0601U) << std::hex << version;
    EXPECT_EQ(driver.close(handle), FT_OK);
}

// What reaches the chip is what the host's calls asked for, down to the bits of
// its vendor requests; and on close the line is as it was found.
TEST_F(KernelFtdiDriver, SetsTheLineInTheChip) {
    // Kept for the figure at the end; what is checked after the close is the flow control.
    const std::string found = ChipLine();
    FT_HANDLE handle = OpenTheInstrument();
    EXPECT_TRUE(ChipLineHas("baud=9600")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("data=8")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("parity=N")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("stop=1")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("flow=xon-xoff")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("xon=0x11")) << ChipLine();
    EXPECT_TRUE(ChipLineHas("xoff=0x13")) << ChipLine();
    Figure("chip after the reader's set-up: " + ChipLine());

    // Makes a call that takes nothing but the handle, then waits for the chip to show its effect:
    // an FT_OK alone would not prove that the request got there.
    const auto line = [&](auto function, const std::string& setting) {
        EXPECT_EQ(function(handle), FT_OK) << setting;
        EXPECT_TRUE(ChipLineHas(setting)) << ChipLine();
    };
    // Cleared before they are set, so the 1 seen afterwards comes from the call and is not left
    // over from the open.
    line(D2XX_FUNCTION(library, ClrDtr), "dtr=0");
    line(D2XX_FUNCTION(library, ClrRts), "rts=0");
    line(D2XX_FUNCTION(library, SetDtr), "dtr=1");
    line(D2XX_FUNCTION(library, SetRts), "rts=1");
    line(D2XX_FUNCTION(library, SetBreakOn), "break=on");
    line(D2XX_FUNCTION(library, SetBreakOff), "break=off");
    FT_ULONG modem = 0;
    EXPECT_EQ(D2XX_FUNCTION(library, GetModemStatus)(handle, &modem), FT_OK);
    // Compared whole, so a ring, carrier or line error bit would fail it too.
    EXPECT_EQ(modem, FT_MODEM_STATUS_CTS | FT_MODEM_STATUS_DSR);

    FT_UCHAR latency = 0;
    EXPECT_EQ(D2XX_FUNCTION(library, GetLatencyTimer)(handle, &latency), FT_OK);
    EXPECT_EQ(latency, 16);
    // Moved away from 16 and back, so that both values are seen to reach the chip and the timer
    // ends as it was found.
    EXPECT_EQ(D2XX_FUNCTION(library, SetLatencyTimer)(handle, 2), FT_OK);
    EXPECT_TRUE(ChipLineHas("latency=2")) << ChipLine();
    EXPECT_EQ(D2XX_FUNCTION(library, SetLatencyTimer)(handle, 16), FT_OK);
    EXPECT_TRUE(ChipLineHas("latency=16")) << ChipLine();

    // The divisor works on the chip's 3,000,000 baud base: 3,000,000 / 10 = 300,000.
    EXPECT_EQ(D2XX_FUNCTION(library, SetDivisor)(handle, 10), FT_OK);
    EXPECT_TRUE(ChipLineHas("baud=300000")) << ChipLine();
    EXPECT_EQ(driver.setBaudRate(handle, kLineBaudRate), FT_OK);
    EXPECT_TRUE(ChipLineHas("baud=9600")) << ChipLine();
    EXPECT_EQ(driver.close(handle), FT_OK);
    // The set-up above turned XON/XOFF on, so "none" shows that the close undid it.
    EXPECT_TRUE(ChipLineHas("flow=none")) << ChipLine();
    Figure("chip before open: " + found + "; after close: " + ChipLine());
}

TEST_F(KernelFtdiDriver, IdentifiesAndMeasures) {
    FT_HANDLE handle = OpenTheInstrument();
    ASSERT_EQ(driver.setTimeouts(handle, 1000, 1000), FT_OK);
    // Bytes left from before would be counted by Arrival as part of the answer.
    ASSERT_EQ(driver.purge(handle, FT_PURGE_RX | FT_PURGE_TX), FT_OK);

    ASSERT_EQ(Send(handle, CMD_IDENTIFY), FT_OK);
    const auto [firstByte, whole] = Arrival(handle, 16);
    char answer[16] = {};
    FT_DWORD got = 0;
    // The bytes should be queued by now; if some are missing the read ends at its one second
    // timeout with a smaller count, which the next line catches.
    ASSERT_EQ(driver.read(handle, answer, sizeof answer, &got), FT_OK);
    ASSERT_EQ(got, 16U);
    EXPECT_TRUE(std::string_view(answer, got).starts_with(kProductName))
        << std::string(answer, got);
    Figure("identify: \"" + std::string(answer, got) + "\", first byte after " +
           std::to_string(Milliseconds(firstByte)) + " ms, all 16 after " +
           std::to_string(Milliseconds(whole)) + " ms");

    ASSERT_EQ(Send(handle, CMD_MEASURE), FT_OK);
    FT_DWORD rx = 0;
    FT_DWORD tx = 0;
    FT_DWORD events = 0;
    // Asked straight after the write to catch bytes still going out. The count depends on timing,
    // so it is printed and not checked.
    EXPECT_EQ(driver.getStatus(handle, &rx, &tx, &events), FT_OK);
    // The status call above comes before this clock starts, so the printed reply times leave it
    // out.
    const auto [replyStart, replyEnd] = Arrival(handle, MEASURE_REPLY_LEN);
    MeasurementReply reply{};
    ASSERT_EQ(driver.read(handle, reply.data(), reply.size(), &got), FT_OK);
    // A short reply has to stop the test here, before the rest of the buffer, still zero, is
    // parsed as part of it.
    ASSERT_EQ(got, MEASURE_REPLY_LEN);
    const ParsedReply parsed = ParseReply(reply);
    EXPECT_TRUE(parsed.IsReading());
    EXPECT_DOUBLE_EQ(parsed.celsius, 23.456);
    Figure("measure: " + std::to_string(parsed.celsius) + " C, " + std::to_string(parsed.ohms) +
           " ohms; " + std::to_string(tx) + " bytes in flight just after the write; reply " +
           std::to_string(Milliseconds(replyStart)) + " ms to its first byte, " +
           std::to_string(Milliseconds(replyEnd)) + " ms whole");
    EXPECT_EQ(driver.close(handle), FT_OK);
}

// An unplug ends a read that waits, at once, with an I/O error; after the
// replug the instrument opens and answers again.
TEST_F(KernelFtdiDriver, SeesAnUnplugAtOnceAndReopensAfterTheReplug) {
    FT_HANDLE handle = OpenTheInstrument();
    // The read may wait ten seconds but is given five to end below, so one that merely timed out
    // cannot pass for one ended by the unplug.
    ASSERT_EQ(driver.setTimeouts(handle, 10000, 1000), FT_OK);
    // Reads on a thread of its own, as this one has to pull the chip meanwhile. The end is timed
    // inside the thread, so the wait for the node to go does not lengthen the figure.
    auto waiting = std::async(std::launch::async, [&] {
        char bytes[24];
        FT_DWORD got = 0;
        const FT_STATUS status = driver.read(handle, bytes, sizeof bytes, &got);
        return std::make_pair(status, Clock::now());
    });
    // Gives the read time to be waiting in the driver; otherwise it might start on a device
    // already gone, which is another case.
    std::this_thread::sleep_for(300ms);
    // Taken before the unbinding starts, so the figure includes the time that takes.
    const auto pulled = Clock::now();
    Unplug();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    const auto [status, ended] = waiting.get();
    EXPECT_EQ(status, FT_IO_ERROR);
    FT_DWORD rx = 0;
    FT_DWORD tx = 0;
    FT_DWORD events = 0;
    EXPECT_EQ(driver.getStatus(handle, &rx, &tx, &events), FT_IO_ERROR);
    // A handle whose device is gone must still close with success; the replugged chip is opened
    // through a new one.
    EXPECT_EQ(driver.close(handle), FT_OK);
    Figure("unplug: the waiting read ended " + std::to_string(Milliseconds(ended - pulled)) +
           " ms after the gadget was unbound");

    const auto plugged = Clock::now();
    PlugIn();
    handle = OpenTheInstrument();
    // The opening helper does not stop the test by itself, so a null handle is caught here.
    ASSERT_NE(handle, nullptr);
    Figure("replug: " + std::string(kNode) + " back and open after " +
           std::to_string(Milliseconds(Clock::now() - plugged)) + " ms");
    // The timeouts set earlier went with the old handle.
    ASSERT_EQ(driver.setTimeouts(handle, 1000, 1000), FT_OK);
    ASSERT_EQ(Send(handle, CMD_IDENTIFY), FT_OK);
    char answer[16] = {};
    FT_DWORD got = 0;
    EXPECT_EQ(driver.read(handle, answer, sizeof answer, &got), FT_OK);
    EXPECT_TRUE(std::string_view(answer, got).starts_with(kProductName));
    EXPECT_EQ(driver.close(handle), FT_OK);
}

// The open as another user would make it, in a child process: the status, and
// what the driver said.
std::pair<FT_STATUS, std::string> OpenAs(const TtyDriver& driver, uid_t user,
                                         std::vector<gid_t> groups) {
    // One pipe carries the driver's words and the other the status, so the two cannot mix.
    int said[2];
    int status[2];
    if (::pipe(said) != 0 || ::pipe(status) != 0) {
        return {FT_OTHER_ERROR, "no pipe"};
    }
    // A process that gives up root this way cannot take it back, so a child does it and the test
    // keeps its rights for the cases that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(said[1], STDERR_FILENO);
        FT_STATUS opened = FT_OTHER_ERROR;
        // The user comes last: once root is given up, the groups can no longer be changed. If a
        // step fails the status stays FT_OTHER_ERROR, which none of the callers expects, so a
        // failed switch of user is not taken for a refusal by the driver. The group is given the
        // same number as the user.
        if (::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user) == 0 &&
            ::setuid(user) == 0) {
            std::string description = kUsbDescription;
            FT_HANDLE handle = nullptr;
            opened = driver.openEx(description.data(), FT_OPEN_BY_DESCRIPTION, &handle);
            if (opened == FT_OK) {
                driver.close(handle);
            }
        }
        // The child then leaves by _exit, which runs none of the exit handlers and flushes none of
        // the buffers it copied from the test program.
        [[maybe_unused]] const ssize_t written = ::write(status[1], &opened, sizeof opened);
        ::_exit(0);
    }
    ::close(said[1]);
    ::close(status[1]);
    // Stands if the child ends before it writes a status: with the write ends closed here, the
    // read then returns instead of waiting.
    FT_STATUS opened = FT_OTHER_ERROR;
    [[maybe_unused]] const ssize_t read = ::read(status[0], &opened, sizeof opened);
    std::string text;
    char buffer[512];
    // Reads until the child has ended and its copy of the write end is closed, which is how the
    // end of the text is known.
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(said[0]);
    ::close(status[0]);
    ::waitpid(child, nullptr, 0);
    return {opened, text};
}

// The node as the reader's udev rule leaves it, root:dialout 0660, then as one
// only root may open.
TEST_F(KernelFtdiDriver, LetsADialoutMemberInAndAdvisesTheOthersSafely) {
    // The cases below mean something only if the node starts with this owner, group and mode, so
    // any difference stops the test.
    struct stat node {};
    ASSERT_EQ(::stat(kNode, &node), 0);
    ASSERT_EQ(node.st_uid, 0U);
    ASSERT_EQ(node.st_gid, kDialout);
    // The mask leaves the permission bits and drops the file type.
    ASSERT_EQ(node.st_mode & 0777, 0660U);

    EXPECT_EQ(OpenAs(driver, kMember, {kDialout}).first, FT_OK);
    // With no extra groups this user falls under the mode's last digit, 0, and is refused.
    const auto [outsider, saidToOutsider] = OpenAs(driver, kOutsider, {});
    EXPECT_EQ(outsider, FT_DEVICE_NOT_OPENED);
    EXPECT_NE(saidToOutsider.find("permission denied: it belongs to the group dialout: add "
                                  "yourself to it (sudo usermod -aG dialout $USER"),
              std::string::npos)
        << saidToOutsider;
    Figure("said to a user outside dialout: " + saidToOutsider);

    // Now neither the owner nor the group helps the member who got in above; the node is all that
    // has changed.
    ASSERT_EQ(::chown(kNode, 0, 0), 0);
    ASSERT_EQ(::chmod(kNode, 0600), 0);
    const auto [member, saidToMember] = OpenAs(driver, kMember, {kDialout});
    // Put back before the results are looked at, so that a failed expectation does not leave the
    // node shut to later tests.
    ASSERT_EQ(::chown(kNode, 0, kDialout), 0);
    ASSERT_EQ(::chmod(kNode, 0660), 0);
    EXPECT_EQ(member, FT_DEVICE_NOT_OPENED);
    // Joining a group would not help here, since the node belongs to root's, so the advice must
    // not suggest it.
    EXPECT_EQ(saidToMember.find("usermod"), std::string::npos) << saidToMember;
    EXPECT_NE(saidToMember.find("no group you could join may open it (group root, mode 0600): "
                                "install the reader's udev rule 70-tesk-varnol.rules (package "
                                "teskvarnol-common)"),
              std::string::npos)
        << saidToMember;
    Figure("said for a root:root 0600 node: " + saidToMember);
}

// The logger program across an unplug: rows before it, none while the chip is
// away, rows again after the replug.
class KernelFtdiLogger : public LoggerProgram {
protected:
    // Reading empties the buffer, so a second call gives just what was said since the first.
    std::string Said() { return m_logger.readAllStandardError().toStdString(); }
};

TEST_F(KernelFtdiLogger, LogsOnAcrossAnUnplugAndReplug) {
    StartLogging({"--serial", kSerial, "--metrics", "127.0.0.1:9731"});
    // Rows have to be coming in before the unplug, or their absence afterwards would show nothing.
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), 10); }, 20s)) << Said();
    Unplug();
    // Counted once the node has gone, so rows written while it was going are already in.
    const std::size_t before = RowCount(Today());
    std::this_thread::sleep_for(1s);
    // One more row is allowed for a reading that was already on its way when the count was taken.
    EXPECT_LE(RowCount(Today()), before + 1);
    const auto plugged = Clock::now();
    PlugIn();
    // Five more than before the unplug, so the one row allowed above cannot pass for a recovery.
    ASSERT_TRUE(Eventually([&] { return HasRows(Today(), before + 5); }, 20s)) << Said();
    Figure("logger: " + std::to_string(before) + " rows before the unplug, 5 more " +
           std::to_string(Milliseconds(Clock::now() - plugged)) + " ms after the replug");
    // Ends the logger by a signal and waits up to ten seconds, so that what it says while stopping
    // is in the last figure.
    Signal(SIGTERM);
    ASSERT_TRUE(m_logger.waitForFinished(10000));
    Figure("logger said: " + Said());
}

// The reader as a user runs it, its poll timer ticking in real time. Last: the
// reader keeps the instrument open until its process ends.
TEST(KernelFtdiReader, RecordsFromStartToEndByteForByte) {
    // With the time held still, the lines bear the same time of day and the whole file can be
    // worked out beforehand. The waits below use the steady clock, which goes on.
    FixCurrentTimeForTesting(kFixedTime);
    RecordedBoxes boxes;
    CReaderDlg dlg;
    constexpr int kLines = 5;
    const std::string line = TimeOfDay() + "+23.456    +1091.355\r\n";
    const auto started = Clock::now();
    // The steps run while the dialog is open; EXIT at their end closes it and lets this call
    // return.
    const INT_PTR result = RunModal(dlg, [&] {
        EXPECT_TRUE(ControlText(dlg, IDC_DEVICE_STATUS).starts_with(kProductName))
            << ControlText(dlg, IDC_DEVICE_STATUS);
        Figure("reader: \"" + ControlText(dlg, IDC_DEVICE_STATUS) + "\" after " +
               std::to_string(Milliseconds(Clock::now() - started)) + " ms");
        ClickButton(dlg, IDC_START);
        ClickButton(dlg, IDC_REC);
        const auto recording = Clock::now();
        // Waits until the header and five lines are in the file. The comparison at the end wants
        // exactly five, so END has to be clicked before a sixth comes, hence the short pause
        // between looks.
        while (FileBytes().size() < kHeader.size() + kLines * line.size() &&
               Clock::now() - recording < 20s) {
            // The dialog's timer ticks while events are handled; without this the loop would hold
            // it up and no line would be written.
            ProcessPendingEvents();
            std::this_thread::sleep_for(20ms);
        }
        Figure("reader: " + std::to_string(kLines) + " lines in " +
               std::to_string(Milliseconds(Clock::now() - recording)) + " ms");
        ClickButton(dlg, IDC_END);
        ClickButton(dlg, IDC_EXIT);
    });
    EXPECT_EQ(result, IDOK);
    // A message box would mean that the reader had something to report in a run that should go
    // smoothly.
    EXPECT_TRUE(boxes.shown.empty());
    std::string expected = kHeader;
    for (int i = 0; i < kLines; ++i) {
        expected += line;
    }
    // Compares all bytes, so a missing, extra or altered line fails, as does a wrong line end.
    EXPECT_EQ(FileBytes(), expected + kEnd);
}

} // namespace
