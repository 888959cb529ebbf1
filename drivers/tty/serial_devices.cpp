#include "drivers/tty/serial_devices.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "ttyUSB";

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

unsigned long Number(const std::string& name) {
    return std::stoul(name.substr(kPrefix.size()));
}

bool IsTtyUsb(const std::string& name) {
    return name.starts_with(kPrefix) && name.size() > kPrefix.size() &&
           std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots) {
    std::vector<SerialDevice> devices;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(roots.sysfs / "class" / "tty", error)) {
        const std::string name = entry.path().filename().string();
        if (!IsTtyUsb(name)) {
            continue;
        }
        // device is the USB serial port; two levels above it, its USB device.
        const std::filesystem::path port =
            std::filesystem::canonical(entry.path() / "device", error);
        if (error) {
            error.clear();
            continue;
        }
        const std::filesystem::path usbDevice = port.parent_path().parent_path();
        devices.push_back({name, FirstLine(usbDevice / "product"), FirstLine(usbDevice / "serial"),
                           roots.dev / name});
    }
    std::ranges::sort(devices, {}, [](const SerialDevice& device) { return Number(device.name); });
    return devices;
}
