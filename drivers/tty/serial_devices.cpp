#include "drivers/tty/serial_devices.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "ttyUSB";
constexpr std::string_view kFtdiDriver = "ftdi_sio";

// A missing or unreadable file gives an empty string, so a device without a serial number is still
// listed.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A number sysfs writes, in the base it writes it in; 0 when there is none.
std::uint32_t Number(const std::filesystem::path& file, int base) {
    const std::string text = FirstLine(file);
    const std::size_t start = text.find_first_not_of(' ');
    std::uint32_t value = 0;
    if (start != std::string::npos) {
        std::from_chars(text.data() + start, text.data() + text.size(), value, base);
    }
    return value;
}

// The name must have passed IsTtyUsb, since the prefix is cut off unchecked. Leading zeros go too,
// so that length shows size: ttyUSB007 gives "7", and ttyUSB0 gives an empty string, which sorts
// first.
std::string_view Digits(const std::string& name) {
    std::string_view digits(name);
    digits.remove_prefix(kPrefix.size());
    const std::size_t significant = digits.find_first_not_of('0');
    return significant == std::string_view::npos ? std::string_view{} : digits.substr(significant);
}

// Compares the numbers as digit strings, so that no name, however long its
// number, can overflow a conversion.
bool ComesBefore(const SerialDevice& left, const SerialDevice& right) {
    const std::string_view a = Digits(left.name);
    const std::string_view b = Digits(right.name);
    // The shorter number is the smaller: 9 comes before 10, though as text it would not. At equal
    // length, text order is number order.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool IsTtyUsb(const std::string& name) {
    return name.starts_with(kPrefix) && name.size() > kPrefix.size() &&
           std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A USB device's folder is named for its bus and the ports on the way to it:
// "1-1.4" is port 4 of the hub on port 1 of bus 1.
std::uint32_t Location(const std::string& usbDeviceName) {
    std::uint32_t location = 0;
    std::uint32_t part = 0;
    for (char c : usbDeviceName) {
        if (c >= '0' && c <= '9') {
            part = part * 10 + static_cast<std::uint32_t>(c - '0');
        } else {
            location = (location << 4) | (part & 0xF);
            part = 0;
        }
    }
    return (location << 4) | (part & 0xF);
}

// Fills in what the port's USB device and interface say; false when the port is
// none of FTDI's.
bool Describe(SerialDevice& device, UsbId alsoListed) {
    const std::filesystem::path interface = device.sysfsPort.parent_path();
    const std::filesystem::path usbDevice = interface.parent_path();
    std::error_code error;
    const std::string driver =
        std::filesystem::read_symlink(device.sysfsPort / "driver", error).filename().string();
    device.id = {static_cast<std::uint16_t>(Number(usbDevice / "idVendor", 16)),
                 static_cast<std::uint16_t>(Number(usbDevice / "idProduct", 16))};
    if (driver != kFtdiDriver && device.id.vendor != kFtdiVendor && device.id != alsoListed) {
        return false;
    }
    device.description = FirstLine(usbDevice / "product");
    device.serialNumber = FirstLine(usbDevice / "serial");
    device.release = static_cast<std::uint16_t>(Number(usbDevice / "bcdDevice", 16));
    device.location = Location(usbDevice.filename().string());
    device.highSpeed = FirstLine(usbDevice / "speed") == "480";
    if (Number(usbDevice / "bNumInterfaces", 10) > 1) {
        const auto letter = static_cast<char>(
            'A' + std::min<std::uint32_t>(Number(interface / "bInterfaceNumber", 16), 25));
        device.description += std::string(" ") + letter;
        device.serialNumber += letter;
        device.location = (device.location << 4) | static_cast<std::uint32_t>(letter - 'A' + 1);
    }
    return true;
}

} // namespace

std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots, UsbId alsoListed) {
    std::vector<SerialDevice> devices;
    std::error_code error;
    std::filesystem::directory_iterator entry(roots.sysfs / "class" / "tty", error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        SerialDevice device;
        device.name = entry->path().filename().string();
        if (!IsTtyUsb(device.name)) {
            continue;
        }
        // device is the USB serial port; above it its interface, then its USB device.
        std::error_code unresolved;
        device.sysfsPort = std::filesystem::canonical(entry->path() / "device", unresolved);
        if (unresolved || !Describe(device, alsoListed)) {
            continue;
        }
        device.node = roots.dev / device.name;
        devices.push_back(std::move(device));
    }
    std::ranges::stable_sort(devices, ComesBefore);
    return devices;
}
