/*
 * Calls the D2XX functions of the loaded driver by their published names and checks the answers
 * against a faked USB tree. The fixture points the driver at that tree, in which pseudo-terminals
 * stand for serial ports: the driver opens the far side, and a test sees on the near side what was
 * sent or set. Two tables run one case per chip and one call per published function through the
 * same fixture. The driver's roots have to be set before a test lists or opens anything. The pair
 * given to SetVIDPID belongs to no handle, so tear-down sets the default again.
 */
#include "d2xx/baud_divisor.h"
#include "d2xx/public_api.h"
#include "d2xx/public_functions.h"
#include "instrument/usb_description.h"
#include "support/fake_serial_devices.h"
#include "support/tty_driver.h"

#include <asm/termbits.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <thread>

// The whole published D2XX interface of the tty-backed driver, as a program
// written for FTDI's library binds and calls it. These run with the loader's
// search path leading to the tty-backed driver.

namespace {

// Needs something named `library` in scope: the member in the fixture's tests, a parameter in
// W32Outcome and in the lambdas of the call table.
#define FUNCTION(name) D2XX_FUNCTION(library, name)

// Holds what a test needs to reach a faked device: the driver, the device tree and one terminal
// for the instrument. Tests that need a second port make their own PseudoTerminal.
class TtyDriverFunctions : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DRIVER(driver); }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp failed or skipped the test, so the library may
        // not be there to call.
        if (driver.Loaded()) {
            // Without this, a case that chose 10c4:ea60 could leave that pair to a later test in
            // the same process, and RemembersTheUsbIdToListBesideFtdis expects to start from
            // 0403:6001.
            FUNCTION(SetVIDPID)(kFtdiVendor, kInstrumentProduct);
        }
    }

    // Call it before the first listing or open. Devices added afterwards are still found, which
    // EveryFunction relies on when it adds its second chip.
    void UseDevices() {
        driver.setRoots(devices.SysfsRoot().c_str(), devices.DevRoot().c_str(),
                        devices.SystemRoot().c_str());
    }

    // The instrument alone, on the fixture's terminal, opened by its description.
    FT_HANDLE OpenTheInstrument() {
        devices.Add(0, kUsbDescription, "TV000001", terminal.FarPath());
        UseDevices();
        // openEx takes a pointer to writable memory, so the constant is copied into a string
        // first.
        std::string description = kUsbDescription;
        FT_HANDLE handle = nullptr;
        // An ASSERT cannot be used in a function that returns a value. If the open fails, the test
        // goes on with a null handle unless it checks for one.
        EXPECT_EQ(driver.openEx(description.data(), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
        return handle;
    }

    // The devices listed by description, in order.
    std::vector<std::string> Listed() {
        // The list has to be created first: that call takes the snapshot and gives the count by
        // which the node array is sized, and the second call copies the nodes out.
        FT_DWORD count = 0;
        EXPECT_EQ(FUNCTION(CreateDeviceInfoList)(&count), FT_OK);
        std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
        EXPECT_EQ(FUNCTION(GetDeviceInfoList)(nodes.data(), &count), FT_OK);
        std::vector<std::string> descriptions;
        for (const FT_DEVICE_LIST_INFO_NODE& node : nodes) {
            descriptions.emplace_back(node.Description);
        }
        return descriptions;
    }

    // The pair that GetVIDPID is expected to report as long as nobody has set another.
    static constexpr FT_DWORD kFtdiVendor = 0x0403;
    static constexpr FT_DWORD kInstrumentProduct = 0x6001;

    TtyDriver driver;
    // Refers into `driver`, so it has to stay declared after it: members are initialized in the
    // order of their declaration.
    const DriverLibrary& library = driver.library;
    FakeSerialDevices devices;
    PseudoTerminal terminal;
};

TEST_F(TtyDriverFunctions, ExportsEveryPublishedFunction) {
    // The missing names are gathered instead of stopping at the first, so one failure shows the
    // whole gap.
    std::string missing;
    for (std::string_view name : kD2xxPublicFunctionNames) {
        // A string_view need not end in a null character, which a lookup by C string requires,
        // hence the copy.
        if (library.Find<void*>(std::string(name).c_str()) == nullptr) {
            missing += " " + std::string(name);
        }
    }
    EXPECT_EQ(missing, "") << "not exported:" << missing;
}

// One faked chip placed beside the instrument, and whether the driver is expected to list it.
struct ListingCase {
    const char* name;
    FakeUsbChip chip;
    bool listed;
    // FT_SetVIDPID's pair beside FTDI's vendor number; none: the default.
    std::optional<std::pair<FT_DWORD, FT_DWORD>> alsoListed = std::nullopt;
};

// GoogleTest finds this by its argument type and prints the case's name in place of the raw bytes
// of the struct.
void PrintTo(const ListingCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

// Combines the fixture with a parameter, so that a case of the table runs with a fresh driver and
// device tree.
class Listing : public TtyDriverFunctions, public ::testing::WithParamInterface<ListingCase> {};

// A USB serial adapter of another maker beside the instrument is neither listed
// nor opened by number.
TEST_P(Listing, ListsOnlyThePortsOfFtdiChips) {
    const ListingCase& testCase = GetParam();
    if (testCase.alsoListed) {
        // The pair has to be chosen before anything is listed, since it decides which chips count.
        // TearDown takes it back.
        ASSERT_EQ(FUNCTION(SetVIDPID)(testCase.alsoListed->first, testCase.alsoListed->second),
                  FT_OK);
    }
    PseudoTerminal adapter;
    // The adapter gets the lower number, so if it is listed at all it comes first and takes index
    // 0; if it is not, the instrument moves up to index 0.
    devices.Add(0, "USB-Serial Controller", "A1", adapter.FarPath(), testCase.chip);
    devices.Add(1, kUsbDescription, "TV000001", terminal.FarPath());
    UseDevices();

    const std::vector<std::string> expected =
        testCase.listed ? std::vector<std::string>{"USB-Serial Controller", kUsbDescription}
                        : std::vector<std::string>{kUsbDescription};
    // The same expectation is checked along three ways: the device info list, the plain count and
    // the description at an index.
    EXPECT_EQ(Listed(), expected);
    FT_DWORD count = 0;
    EXPECT_EQ(driver.listDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, expected.size());
    char description[64] = {};
    // With FT_LIST_BY_INDEX the first argument is the index itself, passed as a pointer, so null
    // asks for index 0.
    EXPECT_EQ(driver.listDevices(nullptr, description, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_OK);
    EXPECT_EQ(description, expected.front());
}

// Sets the three values that decide about listing and leaves the rest of the chip at its defaults.
// The ids are hexadecimal text without a prefix, as sysfs gives them.
FakeUsbChip Chip(const char* driverName, const char* vendor, const char* product) {
    FakeUsbChip chip;
    chip.driver = driverName;
    chip.vendorId = vendor;
    chip.productId = product;
    return chip;
}

// The cases pin three separate reasons to list a port: FTDI's vendor number under whatever kernel
// driver, the ftdi_sio driver under whatever vendor number, or an exact match of the chosen pair.
// The last two rows show that both halves of the pair count: 10c4:ea60 is listed when 10c4:ea60
// was chosen, but not when 10c4:ea61 was.
INSTANTIATE_TEST_SUITE_P(
    TtyDriver, Listing,
    ::testing::Values(ListingCase{"FtdiChipOnFtdiSio", Chip("ftdi_sio", "0403", "6001"), true},
                      ListingCase{"ProlificAdapter", Chip("pl2303", "067b", "2303"), false},
                      ListingCase{"Ch340Adapter", Chip("ch341-uart", "1a86", "7523"), false},
                      ListingCase{"FtdiVendorOnAnotherDriver", Chip("generic", "0403", "6015"),
                                  true},
                      ListingCase{"OtherVendorOnFtdiSio", Chip("ftdi_sio", "1234", "0001"), true},
                      ListingCase{"OtherVendorChosenByVidPid", Chip("cp210x", "10c4", "ea60"), true,
                                  std::pair<FT_DWORD, FT_DWORD>{0x10c4, 0xea60}},
                      ListingCase{"OtherVendorNotChosen", Chip("cp210x", "10c4", "ea60"), false,
                                  std::pair<FT_DWORD, FT_DWORD>{0x10c4, 0xea61}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

// Two ports share one chip, one product text and one serial number, so the driver has to add a
// letter to both texts to tell them apart.
TEST_F(TtyDriverFunctions, NamesThePortsOfAChipWithSeveralAsFtdiDoes) {
    PseudoTerminal portA;
    PseudoTerminal portB;
    FakeUsbChip chip;
    chip.productId = "6010";
    // Product 6010 together with release 0700 is what should make the type FT_DEVICE_2232H, and
    // the speed of 480 Mbit/s what should set FT_FLAGS_HISPEED.
    chip.release = "0700";
    chip.speed = "480";
    chip.interfaces = 2;
    chip.usbDevice = "1-2";
    devices.Add(0, "Dual RS232-HS", "FT5XQ9", portA.FarPath(), chip);
    // Nothing but the interface number differs between the two ports: 0 becomes port A and 1
    // becomes port B.
    chip.interface = 1;
    devices.Add(1, "Dual RS232-HS", "FT5XQ9", portB.FarPath(), chip);
    UseDevices();

    FT_DWORD count = 0;
    ASSERT_EQ(FUNCTION(CreateDeviceInfoList)(&count), FT_OK);
    // Has to be an ASSERT: the array below holds two nodes, and GetDeviceInfoList is handed no
    // other limit than this count.
    ASSERT_EQ(count, 2U);
    std::array<FT_DEVICE_LIST_INFO_NODE, 2> nodes{};
    ASSERT_EQ(FUNCTION(GetDeviceInfoList)(nodes.data(), &count), FT_OK);
    EXPECT_STREQ(nodes[0].Description, "Dual RS232-HS A");
    EXPECT_STREQ(nodes[1].Description, "Dual RS232-HS B");
    EXPECT_STREQ(nodes[0].SerialNumber, "FT5XQ9A");
    EXPECT_STREQ(nodes[1].SerialNumber, "FT5XQ9B");
    for (const FT_DEVICE_LIST_INFO_NODE& node : nodes) {
        EXPECT_EQ(node.Type, FT_DEVICE_2232H);
        // The vendor number is in the upper 16 bits and the product in the lower: 0x0403 and
        // 0x6010 give 0x04036010.
        EXPECT_EQ(node.ID, 0x04036010U);
        EXPECT_EQ(node.Flags, FT_FLAGS_HISPEED);
        // Neither port has been opened yet, so there is no handle to report.
        EXPECT_EQ(node.ftHandle, nullptr);
    }
    // The expected location takes its first digits from the USB device 1-2 and its last from the
    // port counted from one, which gives 0x121 for A and 0x122 for B.
    EXPECT_EQ(nodes[0].LocId, 0x121U);
    EXPECT_EQ(nodes[1].LocId, 0x122U);

    // The lettered name has to work for opening too, and it has to lead to the second terminal:
    // the byte is looked for on portB.
    std::string second = "Dual RS232-HS B";
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(driver.openEx(second.data(), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
    char byte[] = "b";
    FT_DWORD written = 0;
    EXPECT_EQ(driver.write(handle, byte, 1, &written), FT_OK);
    char received = 0;
    // Waits for the byte for up to 100 rounds of 10 ms, about a second, as it may not be there at
    // once.
    for (int attempt = 0; attempt < 100 && ::read(portB.Near(), &received, 1) != 1; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(received, 'b');
    driver.close(handle);
}

TEST_F(TtyDriverFunctions, DescribesTheOpenInstrumentInTheListAndByItsHandle) {
    // The open comes before the list is created, so that the new list can show the device as
    // opened and carry its handle.
    FT_HANDLE handle = OpenTheInstrument();
    FT_DWORD count = 0;
    ASSERT_EQ(FUNCTION(CreateDeviceInfoList)(&count), FT_OK);
    ASSERT_EQ(count, 1U);
    FT_DWORD flags = 0;
    FT_DWORD type = 0;
    FT_DWORD id = 0;
    FT_DWORD location = 0;
    char serial[16] = {};
    char description[64] = {};
    FT_HANDLE listed = nullptr;
    ASSERT_EQ(FUNCTION(GetDeviceInfoDetail)(0, &flags, &type, &id, &location, serial, description,
                                            &listed),
              FT_OK);
    // The equality also says that no other flag is set, such as the one for high speed.
    EXPECT_EQ(flags, FT_FLAGS_OPENED);
    EXPECT_EQ(type, FT_DEVICE_232R);
    EXPECT_EQ(id, 0x04036001U);
    EXPECT_EQ(location, 0x10U);
    EXPECT_STREQ(serial, "TV000001");
    EXPECT_STREQ(description, kUsbDescription);
    // The list gives back the very handle that openEx returned.
    EXPECT_EQ(listed, handle);
    // With one device in the list, index 1 is the first one past its end.
    EXPECT_EQ(FUNCTION(GetDeviceInfoDetail)(1, &flags, &type, &id, &location, serial, description,
                                            &listed),
              FT_DEVICE_NOT_FOUND);

    FT_DEVICE chip = 0;
    // Both buffers already hold the right texts from the call above. Filled with x, they can match
    // again only if GetDeviceInfo writes the texts and their closing null itself.
    std::fill(std::begin(serial), std::end(serial), 'x');
    std::fill(std::begin(description), std::end(description), 'x');
    ASSERT_EQ(FUNCTION(GetDeviceInfo)(handle, &chip, &id, serial, description, nullptr), FT_OK);
    EXPECT_EQ(chip, FT_DEVICE_232R);
    EXPECT_EQ(id, 0x04036001U);
    EXPECT_STREQ(serial, "TV000001");
    EXPECT_STREQ(description, kUsbDescription);
    driver.close(handle);
}

// A value set through the library is checked twice, by reading it back and by looking at the
// latency timer of device 0 in the faked tree.
TEST_F(TtyDriverFunctions, KeepsTheLatencyTimerWhereTheKernelsDriverReadsIt) {
    FT_HANDLE handle = OpenTheInstrument();
    FT_UCHAR latency = 0;
    EXPECT_EQ(FUNCTION(GetLatencyTimer)(handle, &latency), FT_OK);
    EXPECT_EQ(latency, 16);
    EXPECT_EQ(FUNCTION(SetLatencyTimer)(handle, 2), FT_OK);
    EXPECT_EQ(devices.LatencyTimer(0), "2");
    EXPECT_EQ(FUNCTION(GetLatencyTimer)(handle, &latency), FT_OK);
    EXPECT_EQ(latency, 2);
    // 2 ms is accepted and 1 ms is refused, and a refused value must leave the stored 2 as it was.
    EXPECT_EQ(FUNCTION(SetLatencyTimer)(handle, 1), FT_INVALID_PARAMETER);
    EXPECT_EQ(devices.LatencyTimer(0), "2");
    driver.close(handle);
}

// The rate a divisor makes reaches the line as a rate the kernel has no name for.
TEST_F(TtyDriverFunctions, SetsARateByTheChipsDivisor) {
    FT_HANDLE handle = OpenTheInstrument();
    // The chip divides 3,000,000 baud, so a divisor of 10 makes 300,000.
    ASSERT_EQ(FUNCTION(SetDivisor)(handle, 10), FT_OK);
    termios2 line{};
    // On Linux the near side of a pseudo-terminal reports the settings made on the far side, so no
    // second open of the port is needed.
    ASSERT_EQ(::ioctl(terminal.Near(), TCGETS2, &line), 0);
    // BOTHER means that the rate is not one of the named constants and stands as a plain number in
    // c_ospeed.
    EXPECT_EQ(line.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
    EXPECT_EQ(line.c_ospeed, 300000U);
    // The low 14 bits hold the whole part and the top two a fraction. 0x4001 would be 1.5, and a
    // divisor of 1 takes no fraction.
    EXPECT_EQ(FUNCTION(SetDivisor)(handle, 0x4001), FT_INVALID_PARAMETER);
    // An ordinary rate has to replace the special one completely, so the line is read a second
    // time.
    ASSERT_EQ(driver.setBaudRate(handle, 9600), FT_OK);
    ASSERT_EQ(::ioctl(terminal.Near(), TCGETS2, &line), 0);
    EXPECT_EQ(line.c_ospeed, 9600U);
    driver.close(handle);
}

TEST_F(TtyDriverFunctions, GivesVersionsAsFtdiDoesInBinaryCodedDecimal) {
    FT_DWORD version = 0;
    ASSERT_EQ(FUNCTION(GetLibraryVersion)(&version), FT_OK);
    // One byte for each part of the version: 0x010000 reads as 1.0.0.
    EXPECT_EQ(version, 0x010000U);
    FT_HANDLE handle = OpenTheInstrument();
    ASSERT_EQ(FUNCTION(GetDriverVersion)(handle, &version), FT_OK);
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    char expected[16] = {};
    // Printing the bytes in hexadecimal gives back the decimal digits: 0x051500 becomes "5.15.".
    // The dot at the end keeps 5.1 from matching a kernel 5.15.
    std::snprintf(expected, sizeof expected, "%x.%x.", version >> 16, (version >> 8) & 0xFF);
    EXPECT_TRUE(std::string(system.release).starts_with(expected))
        << std::hex << version << " for " << system.release;
    driver.close(handle);
}

TEST_F(TtyDriverFunctions, RemembersTheUsbIdToListBesideFtdis) {
    FT_DWORD vid = 0;
    FT_DWORD pid = 0;
    // Holds only while no earlier pair is left over, which is what TearDown sees to.
    ASSERT_EQ(FUNCTION(GetVIDPID)(&vid, &pid), FT_OK);
    EXPECT_EQ(vid, kFtdiVendor);
    EXPECT_EQ(pid, kInstrumentProduct);
    ASSERT_EQ(FUNCTION(SetVIDPID)(0x10c4, 0xea60), FT_OK);
    ASSERT_EQ(FUNCTION(GetVIDPID)(&vid, &pid), FT_OK);
    EXPECT_EQ(vid, 0x10c4U);
    EXPECT_EQ(pid, 0xea60U);
    // USB ids have 16 bits, so 0x10000 is the smallest number that does not fit.
    EXPECT_EQ(FUNCTION(SetVIDPID)(0x10000, 1), FT_INVALID_PARAMETER);
}

// One call of each published function. Each row gives what it answers on the
// instrument's open port, a pseudo-terminal here, and, for a function that
// takes a handle, whether it checks it. The Win32-like calls are counted as
// their FT_W32_GetLastError reason.
struct FunctionCase {
    // Without the FT_ prefix, which the tests add for the lookup. It is also the name of the test
    // case, so it has to consist of letters, digits and underscores.
    const char* name;
    std::function<FT_STATUS(const DriverLibrary& library, FT_HANDLE handle)> call;
    FT_STATUS onOpenPort;
    // False for calls that open, list or configure without a handle. For those the checks with a
    // stale and a null handle are left out.
    bool takesHandle = true;
};

void PrintTo(const FunctionCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

// Turns the yes or no of a Win32-like call into a status, so that one table can hold both kinds.
// The error is asked for only after a zero result: zero with FT_W32_ERROR_NOT_SUPPORTED, for
// example, counts as FT_NOT_SUPPORTED.
FT_STATUS W32Outcome(const DriverLibrary& library, FT_HANDLE handle, FT_BOOL result) {
    if (result != 0) {
        return FT_OK;
    }
    switch (FUNCTION(W32_GetLastError)(handle)) {
    case FT_W32_ERROR_INVALID_HANDLE:
        return FT_INVALID_HANDLE;
    case FT_W32_ERROR_NOT_SUPPORTED:
        return FT_NOT_SUPPORTED;
    default:
        return FT_OTHER_ERROR;
    }
}

// A call of FT_name with the arguments given, `library` and `h` in reach.
#define CALL(name, ...)                                                                            \
    [](const DriverLibrary& library, FT_HANDLE h) {                                                \
        (void)h;                                                                                   \
        FT_DWORD n = 0;                                                                            \
        FT_WORD w = 0;                                                                             \
        FT_UCHAR c = 0;                                                                            \
        FT_ULONG u = 0;                                                                            \
        char text[64] = {};                                                                        \
        (void)n, (void)w, (void)c, (void)u, (void)text;                                            \
        return FUNCTION(name)(__VA_ARGS__);                                                        \
    }
// As CALL, but the function's result goes through W32Outcome. `block` gives 128 zeroed bytes to
// calls that want a buffer or a structure.
#define W32_CALL(name, ...)                                                                        \
    [](const DriverLibrary& library, FT_HANDLE h) {                                                \
        FT_DWORD n = 0;                                                                            \
        FT_ULONG u = 0;                                                                            \
        char block[128] = {};                                                                      \
        (void)n, (void)u, (void)block;                                                             \
        return W32Outcome(library, h, FUNCTION(name)(__VA_ARGS__));                                \
    }

// The lambdas get the handle by value, so the rows that pass &h overwrite a copy. Read and Write
// ask for 0 bytes and so need no traffic. Open asks for number 5 while the test has two devices.
// 0x4138 is 312 and a half, which makes 9600 baud out of 3,000,000. W32_GetLastError is tested
// through a failing W32_PurgeComm, because its own result is a reason and not a yes or no.
const FunctionCase kFunctionCases[] = {
    {"Open", CALL(Open, 5, &h), FT_DEVICE_NOT_FOUND, false},
    {"OpenEx", CALL(OpenEx, text, FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND, false},
    {"ListDevices", CALL(ListDevices, &n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK, false},
    {"SetVIDPID", CALL(SetVIDPID, 0x0403, 0x6001), FT_OK, false},
    {"GetVIDPID", CALL(GetVIDPID, &n, &n), FT_OK, false},
    {"Close", CALL(Close, h), FT_OK},
    {"Read", CALL(Read, h, text, 0, &n), FT_OK},
    {"Write", CALL(Write, h, text, 0, &n), FT_OK},
    {"IoCtl", CALL(IoCtl, h, 0, nullptr, 0, nullptr, 0, &n, nullptr), FT_NOT_SUPPORTED},
    {"SetBaudRate", CALL(SetBaudRate, h, 9600), FT_OK},
    {"SetDivisor", CALL(SetDivisor, h, 0x4138), FT_OK},
    {"SetDataCharacteristics", CALL(SetDataCharacteristics, h, 8, 0, 0), FT_OK},
    {"SetFlowControl", CALL(SetFlowControl, h, FT_FLOW_XON_XOFF, 0x11, 0x13), FT_OK},
    {"ResetDevice", CALL(ResetDevice, h), FT_OK},
    // A pseudo-terminal has no modem lines.
    {"SetDtr", CALL(SetDtr, h), FT_NOT_SUPPORTED},
    {"ClrDtr", CALL(ClrDtr, h), FT_NOT_SUPPORTED},
    {"SetRts", CALL(SetRts, h), FT_NOT_SUPPORTED},
    {"ClrRts", CALL(ClrRts, h), FT_NOT_SUPPORTED},
    {"GetModemStatus", CALL(GetModemStatus, h, &u), FT_NOT_SUPPORTED},
    {"SetChars", CALL(SetChars, h, 0, 0, 0, 0), FT_OK},
    {"Purge", CALL(Purge, h, FT_PURGE_RX | FT_PURGE_TX), FT_OK},
    {"SetTimeouts", CALL(SetTimeouts, h, 100, 100), FT_OK},
    {"GetQueueStatus", CALL(GetQueueStatus, h, &n), FT_OK},
    {"GetQueueStatusEx", CALL(GetQueueStatusEx, h, &n), FT_OK},
    {"SetEventNotification", CALL(SetEventNotification, h, 1, nullptr), FT_NOT_SUPPORTED},
    {"GetStatus", CALL(GetStatus, h, &n, &n, &n), FT_OK},
    {"SetBreakOn", CALL(SetBreakOn, h), FT_OK},
    {"SetBreakOff", CALL(SetBreakOff, h), FT_OK},
    {"SetWaitMask", CALL(SetWaitMask, h, 1), FT_NOT_SUPPORTED},
    {"WaitOnMask", CALL(WaitOnMask, h, &n), FT_NOT_SUPPORTED},
    {"GetEventStatus", CALL(GetEventStatus, h, &n), FT_NOT_SUPPORTED},
    {"ReadEE", CALL(ReadEE, h, 0, &w), FT_NOT_SUPPORTED},
    {"WriteEE", CALL(WriteEE, h, 0, 0), FT_NOT_SUPPORTED},
    {"EraseEE", CALL(EraseEE, h), FT_NOT_SUPPORTED},
    {"EE_Program", CALL(EE_Program, h, text), FT_NOT_SUPPORTED},
    {"EE_ProgramEx", CALL(EE_ProgramEx, h, text, text, text, text, text), FT_NOT_SUPPORTED},
    {"EE_Read", CALL(EE_Read, h, text), FT_NOT_SUPPORTED},
    {"EE_ReadEx", CALL(EE_ReadEx, h, text, text, text, text, text), FT_NOT_SUPPORTED},
    {"EE_UASize", CALL(EE_UASize, h, &n), FT_NOT_SUPPORTED},
    {"EE_UAWrite", CALL(EE_UAWrite, h, &c, 1), FT_NOT_SUPPORTED},
    {"EE_UARead", CALL(EE_UARead, h, &c, 1, &n), FT_NOT_SUPPORTED},
    {"EEPROM_Read", CALL(EEPROM_Read, h, text, 8, text, text, text, text), FT_NOT_SUPPORTED},
    {"EEPROM_Program", CALL(EEPROM_Program, h, text, 8, text, text, text, text), FT_NOT_SUPPORTED},
    {"EE_ReadConfig", CALL(EE_ReadConfig, h, 0, &c), FT_NOT_SUPPORTED},
    {"EE_WriteConfig", CALL(EE_WriteConfig, h, 0, 0), FT_NOT_SUPPORTED},
    {"EE_ReadECC", CALL(EE_ReadECC, h, 0, &w), FT_NOT_SUPPORTED},
    {"SetLatencyTimer", CALL(SetLatencyTimer, h, 16), FT_OK},
    {"GetLatencyTimer", CALL(GetLatencyTimer, h, &c), FT_OK},
    {"SetBitMode", CALL(SetBitMode, h, 0xFF, 1), FT_NOT_SUPPORTED},
    {"GetBitMode", CALL(GetBitMode, h, &c), FT_NOT_SUPPORTED},
    {"SetUSBParameters", CALL(SetUSBParameters, h, 4096, 4096), FT_NOT_SUPPORTED},
    {"SetDeadmanTimeout", CALL(SetDeadmanTimeout, h, 5000), FT_NOT_SUPPORTED},
    {"GetDeviceInfo", CALL(GetDeviceInfo, h, &u, &n, text, text, nullptr), FT_OK},
    {"StopInTask", CALL(StopInTask, h), FT_NOT_SUPPORTED},
    {"RestartInTask", CALL(RestartInTask, h), FT_NOT_SUPPORTED},
    {"SetResetPipeRetryCount", CALL(SetResetPipeRetryCount, h, 50), FT_NOT_SUPPORTED},
    {"ResetPort", CALL(ResetPort, h), FT_NOT_SUPPORTED},
    {"CyclePort", CALL(CyclePort, h), FT_NOT_SUPPORTED},
    {"Rescan", CALL(Rescan), FT_NOT_SUPPORTED, false},
    {"Reload", CALL(Reload, 0x0403, 0x6001), FT_NOT_SUPPORTED, false},
    {"GetComPortNumber", CALL(GetComPortNumber, h, &u), FT_NOT_SUPPORTED},
    {"ComPortIdle", CALL(ComPortIdle, h), FT_NOT_SUPPORTED},
    {"ComPortCancelIdle", CALL(ComPortCancelIdle, h), FT_NOT_SUPPORTED},
    {"VendorCmdGet", CALL(VendorCmdGet, h, 0x05, &c, 1), FT_NOT_SUPPORTED},
    {"VendorCmdSet", CALL(VendorCmdSet, h, 0x01, &c, 1), FT_NOT_SUPPORTED},
    {"VendorCmdGetEx", CALL(VendorCmdGetEx, h, 0, &c, 1), FT_NOT_SUPPORTED},
    {"VendorCmdSetEx", CALL(VendorCmdSetEx, h, 0, &c, 1), FT_NOT_SUPPORTED},
    {"CreateDeviceInfoList", CALL(CreateDeviceInfoList, &n), FT_OK, false},
    {"GetDeviceInfoList",
     [](const DriverLibrary& library, FT_HANDLE) {
         // The list is created within the same call, as the case must not depend on another having
         // run before it, and its count sizes the array.
         FT_DWORD count = 0;
         FUNCTION(CreateDeviceInfoList)(&count);
         std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
         return FUNCTION(GetDeviceInfoList)(nodes.data(), &count);
     },
     FT_OK, false},
    {"GetDeviceInfoDetail",
     [](const DriverLibrary& library, FT_HANDLE) {
         // All the out-pointers are null here: a caller may leave out whatever it does not want
         // and still gets FT_OK.
         FT_DWORD count = 0;
         FUNCTION(CreateDeviceInfoList)(&count);
         return FUNCTION(GetDeviceInfoDetail)(0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr);
     },
     FT_OK, false},
    {"GetDriverVersion", CALL(GetDriverVersion, h, &n), FT_OK},
    {"GetLibraryVersion", CALL(GetLibraryVersion, &n), FT_OK, false},
    {"W32_CreateFile",
     [](const DriverLibrary& library, FT_HANDLE) {
         // This call returns a handle instead of a yes or no, so neither macro fits, and
         // FT_INVALID_HANDLE_VALUE is translated by hand.
         std::string description = kUsbDescription;
         return FUNCTION(W32_CreateFile)(description.data(), 0, 0, nullptr, 0, 0, nullptr) ==
                        FT_INVALID_HANDLE_VALUE
                    ? FT_NOT_SUPPORTED
                    : FT_OK;
     },
     FT_NOT_SUPPORTED, false},
    {"W32_CloseHandle", W32_CALL(W32_CloseHandle, h), FT_NOT_SUPPORTED},
    {"W32_ReadFile", W32_CALL(W32_ReadFile, h, block, 1, &n, nullptr), FT_NOT_SUPPORTED},
    {"W32_WriteFile", W32_CALL(W32_WriteFile, h, block, 1, &n, nullptr), FT_NOT_SUPPORTED},
    {"W32_GetLastError", W32_CALL(W32_PurgeComm, h, 0), FT_NOT_SUPPORTED},
    {"W32_GetOverlappedResult", W32_CALL(W32_GetOverlappedResult, h, block, &n, 0),
     FT_NOT_SUPPORTED},
    {"W32_CancelIo", W32_CALL(W32_CancelIo, h), FT_NOT_SUPPORTED},
    {"W32_ClearCommBreak", W32_CALL(W32_ClearCommBreak, h), FT_NOT_SUPPORTED},
    {"W32_ClearCommError", W32_CALL(W32_ClearCommError, h, &n, block), FT_NOT_SUPPORTED},
    {"W32_EscapeCommFunction", W32_CALL(W32_EscapeCommFunction, h, 5), FT_NOT_SUPPORTED},
    {"W32_GetCommModemStatus", W32_CALL(W32_GetCommModemStatus, h, &n), FT_NOT_SUPPORTED},
    {"W32_GetCommState", W32_CALL(W32_GetCommState, h, block), FT_NOT_SUPPORTED},
    {"W32_GetCommTimeouts", W32_CALL(W32_GetCommTimeouts, h, block), FT_NOT_SUPPORTED},
    {"W32_PurgeComm", W32_CALL(W32_PurgeComm, h, 0), FT_NOT_SUPPORTED},
    {"W32_SetCommBreak", W32_CALL(W32_SetCommBreak, h), FT_NOT_SUPPORTED},
    {"W32_SetCommMask", W32_CALL(W32_SetCommMask, h, 1), FT_NOT_SUPPORTED},
    {"W32_GetCommMask", W32_CALL(W32_GetCommMask, h, &n), FT_NOT_SUPPORTED},
    {"W32_SetCommState", W32_CALL(W32_SetCommState, h, block), FT_NOT_SUPPORTED},
    {"W32_SetCommTimeouts", W32_CALL(W32_SetCommTimeouts, h, block), FT_NOT_SUPPORTED},
    {"W32_SetupComm", W32_CALL(W32_SetupComm, h, 4096, 4096), FT_NOT_SUPPORTED},
    {"W32_WaitCommEvent", W32_CALL(W32_WaitCommEvent, h, &u, nullptr), FT_NOT_SUPPORTED},
};

// Compares multisets, so a published function without a row fails the test, and so does a name
// that has two rows. Whoever adds a name to the published list has to add its call here.
TEST(TtyDriverFunctionTable, HasOneCallOfEveryPublishedFunction) {
    std::multiset<std::string> called;
    for (const FunctionCase& testCase : kFunctionCases) {
        called.insert(std::string("FT_") + testCase.name);
    }
    const std::multiset<std::string> published(kD2xxPublicFunctionNames.begin(),
                                               kD2xxPublicFunctionNames.end());
    EXPECT_EQ(called, published);
}

class EveryFunction : public TtyDriverFunctions,
                      public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(EveryFunction, AnswersOnTheOpenPortAndRefusesHandlesItDoesNotHold) {
    const FunctionCase& testCase = GetParam();
    // Stops here when the name is not exported, before the row tries to call it.
    ASSERT_NE(library.Find<void*>((std::string("FT_") + testCase.name).c_str()), nullptr);
    FT_HANDLE handle = OpenTheInstrument();
    ASSERT_NE(handle, nullptr);
    // Will hold a handle that the driver really gave out and then closed, which is a harder case
    // than an invented number.
    FT_HANDLE stale = nullptr;
    std::string description = kUsbDescription;
    PseudoTerminal other;
    // The second device sits on a terminal of its own, so opening and closing it leaves the
    // instrument's port alone.
    devices.Add(1, "Another chip", "B", other.FarPath());
    std::string another = "Another chip";
    ASSERT_EQ(driver.openEx(another.data(), FT_OPEN_BY_DESCRIPTION, &stale), FT_OK);
    ASSERT_EQ(driver.close(stale), FT_OK);

    // The open handle goes first. The refusals after it do not need the port, so they hold even
    // for the Close row, which has just closed it.
    EXPECT_EQ(testCase.call(library, handle), testCase.onOpenPort);
    if (testCase.takesHandle) {
        EXPECT_EQ(testCase.call(library, stale), FT_INVALID_HANDLE);
        EXPECT_EQ(testCase.call(library, nullptr), FT_INVALID_HANDLE);
    }
    // The result is not checked, because after the Close row the handle is already gone.
    driver.close(handle);
}

INSTANTIATE_TEST_SUITE_P(TtyDriver, EveryFunction, ::testing::ValuesIn(kFunctionCases),
                         [](const ::testing::TestParamInfo<FunctionCase>& info) {
                             // GoogleTest wants a std::string here, and the names have to differ
                             // from each other, which the table test above makes sure of.
                             return std::string(info.param.name);
                         });

} // namespace
