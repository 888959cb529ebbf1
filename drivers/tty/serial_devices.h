#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Where the library looks for USB serial devices and for the reader's udev rule:
// the kernel's sysfs, the device folder and the root of the folders udev reads its
// rules from. Tests point them at a tree of their own.
struct DeviceRoots {
    std::filesystem::path sysfs = "/sys";
    std::filesystem::path dev = "/dev";
    std::filesystem::path system = "/";
};

// A USB device's vendor and product numbers.
struct UsbId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    bool operator==(const UsbId&) const = default;
};

// FTDI's own vendor number, and the chip the instrument carries.
inline constexpr std::uint16_t kFtdiVendor = 0x0403;
inline constexpr UsbId kFtdiFt232r = {kFtdiVendor, 0x6001};

// A port of an FTDI chip that the kernel's serial driver shows as /dev/ttyUSBn,
// with what its USB device reports.
struct SerialDevice {
    std::string name;
    // The product and serial number strings; a port of a chip with several
    // carries FTDI's " A", " B"... on the description and "A", "B"... on the
    // serial number, as FTDI's library names them.
    std::string description;
    std::string serialNumber;
    std::filesystem::path node;
    // The port's folder in sysfs, where the kernel's driver keeps its settings.
    std::filesystem::path sysfsPort;
    UsbId id;
    // The chip's release number (bcdDevice), which tells FTDI's chips apart.
    std::uint16_t release = 0;
    // The bus and the ports on the way to the device, a hexadecimal digit each,
    // and the interface of a chip with several: where it is plugged in.
    std::uint32_t location = 0;
    bool highSpeed = false;
};

// The ports of FTDI chips, in the order of their number: those the kernel's
// ftdi_sio driver has claimed, and any USB serial port of FTDI's vendor number
// or of `alsoListed`. An unreadable sysfs lists none.
std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots, UsbId alsoListed);
