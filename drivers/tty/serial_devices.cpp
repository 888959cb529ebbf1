/*
 * Lists the USB serial devices under the sysfs root. Names of the form ttyUSB and a number are
 * kept, followed to their USB device for its product and serial strings, and sorted by number.
 * Nothing is cached, so each call sees what is plugged in at that moment.
 */
#include "drivers/tty/serial_devices.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "ttyUSB";

// A missing or unreadable file gives an empty string, so a device without a serial number is still
// listed.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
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

} // namespace

std::vector<SerialDevice> ListSerialDevices(const DeviceRoots& roots) {
    std::vector<SerialDevice> devices;
    std::error_code error;
    // With an error code, a missing folder gives an empty list, and an error on the way ends the
    // walk with the devices found so far.
    std::filesystem::directory_iterator entry(roots.sysfs / "class" / "tty", error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!IsTtyUsb(name)) {
            continue;
        }
        // device is the USB serial port; two levels above it, its USB device.
        std::error_code unresolved;
        const std::filesystem::path port =
            std::filesystem::canonical(entry->path() / "device", unresolved);
        // The link may not resolve, for instance when the device has just been unplugged; only
        // this entry is left out.
        if (unresolved) {
            continue;
        }
        const std::filesystem::path usbDevice = port.parent_path().parent_path();
        devices.push_back({name, FirstLine(usbDevice / "product"), FirstLine(usbDevice / "serial"),
                           roots.dev / name});
    }
    std::ranges::stable_sort(devices, ComesBefore);
    return devices;
}
