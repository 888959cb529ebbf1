#include "drivers/tty/driver_state.h"

#include "drivers/tty/messages.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_mutex;
DeviceRoots g_roots;
UsbId g_alsoListed = kFtdiFt232r;

} // namespace

DeviceRoots Roots() {
    const std::lock_guard lock(g_mutex);
    return g_roots;
}

void SetRoots(const char* sysfs, const char* dev, const char* system) {
    const std::lock_guard lock(g_mutex);
    if (sysfs != nullptr) {
        g_roots.sysfs = sysfs;
    }
    if (dev != nullptr) {
        g_roots.dev = dev;
    }
    if (system != nullptr) {
        g_roots.system = system;
    }
    ForgetWhatWasSaid();
}

UsbId AlsoListed() {
    const std::lock_guard lock(g_mutex);
    return g_alsoListed;
}

void SetAlsoListed(UsbId id) {
    const std::lock_guard lock(g_mutex);
    g_alsoListed = id;
}

std::vector<SerialDevice> ListedDevices(const DeviceRoots& roots) {
    return ListSerialDevices(roots, AlsoListed());
}

OpenPorts& Ports() {
    static OpenPorts ports;
    return ports;
}

void CopyString(const std::string& text, void* destination, std::size_t size) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    static_cast<char*>(destination)[length] = '\0';
}
