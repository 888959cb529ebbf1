#pragma once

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

// A USB serial device the kernel's driver shows as /dev/ttyUSBn, with the
// strings its USB device reports.
struct SerialDevice {
    std::string name;
    std::string description;
    std::string serialNumber;
    std::filesystem::path node;
};

// Every ttyUSB device, in the order of its number. An unreadable sysfs lists none.
std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots);
