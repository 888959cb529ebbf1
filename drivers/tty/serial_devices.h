#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the library looks for USB serial devices: the kernel's sysfs and the
// device folder. Tests point them at a tree of their own.
struct DeviceRoots {
    std::filesystem::path sysfs = "/sys";
    std::filesystem::path dev = "/dev";
};

// A USB serial device the kernel's driver shows as /dev/ttyUSBn, with the
// strings its USB device reports.
struct SerialDevice {
    std::string name;
    std::string description;
    std::string serialNumber;
    std::filesystem::path node;
};

// Every ttyUSB device, in the order of its number.
std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots);
