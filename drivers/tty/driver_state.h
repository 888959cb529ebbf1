#pragma once

// What the library's entry points share: where it looks for devices, the USB id
// it lists beside FTDI's chips, and the ports this process holds. Any thread may
// use them.

#include "d2xx/public_api.h"
#include "drivers/tty/open_ports.h"
#include "drivers/tty/serial_devices.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

DeviceRoots Roots();
void SetRoots(const char* sysfs, const char* dev, const char* system);

// What FT_SetVIDPID chose; at first the instrument's own chip.
UsbId AlsoListed();
void SetAlsoListed(UsbId id);

// The devices listed now, in the order FT_Open numbers them.
std::vector<SerialDevice> ListedDevices(const DeviceRoots& roots);

OpenPorts& Ports();

// Runs an entry point's work so that no C++ exception reaches its C caller.
template <class Body> FT_STATUS Guarded(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return FT_INSUFFICIENT_RESOURCES;
    } catch (...) {
        return FT_OTHER_ERROR;
    }
}

// A call on the port of `handle`; FT_INVALID_HANDLE when no port has it.
template <class Call> FT_STATUS OnPort(FT_HANDLE handle, Call call) noexcept {
    return Guarded([&] { return Ports().With(handle, call); });
}

// Copies as much of `text` as fits into a NUL-terminated field of `size` bytes.
void CopyString(const std::string& text, void* destination, std::size_t size);
