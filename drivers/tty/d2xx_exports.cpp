// The driver library's entry points over the kernel's serial driver: a USB
// serial device is found through sysfs by the strings its USB device reports and
// opened as its /dev/ttyUSBn.

#include "drivers/tty/serial_devices.h"
#include "drivers/tty/tty_control.h"
#include "drivers/tty/tty_port.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace {

constexpr std::size_t kListedStringSize = 64;

DeviceRoots g_roots;
std::map<FT_HANDLE, std::unique_ptr<TtyPort>> g_ports;

TtyPort* Port(FT_HANDLE handle) {
    const auto found = g_ports.find(handle);
    return found == g_ports.end() ? nullptr : found->second.get();
}

FT_STATUS OpenDevice(const SerialDevice& device, FT_HANDLE* handle) {
    std::unique_ptr<TtyPort> port = TtyPort::Open(device);
    if (!port) {
        return FT_DEVICE_NOT_OPENED;
    }
    *handle = port.get();
    g_ports.emplace(*handle, std::move(port));
    return FT_OK;
}

const std::string& Field(const SerialDevice& device, FT_DWORD flags) {
    return (flags & FT_OPEN_BY_DESCRIPTION) != 0 ? device.description : device.serialNumber;
}

void CopyListed(const std::string& text, void* destination) {
    const std::size_t length = std::min(text.size(), kListedStringSize - 1);
    std::memcpy(destination, text.data(), length);
    static_cast<char*>(destination)[length] = '\0';
}

} // namespace

extern "C" {

void tvtty_set_roots(const char* sysfsRoot, const char* devRoot) {
    if (sysfsRoot != nullptr) {
        g_roots.sysfs = sysfsRoot;
    }
    if (devRoot != nullptr) {
        g_roots.dev = devRoot;
    }
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    const std::vector<SerialDevice> devices = ListSerialDevices(g_roots);
    if (handle == nullptr || deviceNumber < 0 ||
        static_cast<std::size_t>(deviceNumber) >= devices.size()) {
        return FT_DEVICE_NOT_FOUND;
    }
    return OpenDevice(devices[static_cast<std::size_t>(deviceNumber)], handle);
}

FT_STATUS FT_OpenEx(void* arg, FT_DWORD flags, FT_HANDLE* handle) {
    if (arg == nullptr || handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    if (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER) {
        return FT_NOT_SUPPORTED;
    }
    const std::string_view wanted = static_cast<const char*>(arg);
    for (const SerialDevice& device : ListSerialDevices(g_roots)) {
        if (Field(device, flags) == wanted) {
            return OpenDevice(device, handle);
        }
    }
    std::fprintf(stderr,
                 "libftd2xx (tty): no USB serial device with the %s \"%.*s\" under %s: plug the "
                 "instrument in, and check that the kernel's ftdi_sio driver has claimed it "
                 "(it then shows as /dev/ttyUSBn)\n",
                 flags == FT_OPEN_BY_DESCRIPTION ? "description" : "serial number",
                 static_cast<int>(wanted.size()), wanted.data(),
                 (g_roots.sysfs / "class" / "tty").c_str());
    return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_ListDevices(void* arg1, void* arg2, FT_DWORD flags) {
    const std::vector<SerialDevice> devices = ListSerialDevices(g_roots);
    if ((flags & FT_LIST_NUMBER_ONLY) != 0) {
        *static_cast<FT_DWORD*>(arg1) = static_cast<FT_DWORD>(devices.size());
        return FT_OK;
    }
    if ((flags & FT_LIST_BY_INDEX) != 0) {
        const auto index = reinterpret_cast<std::uintptr_t>(arg1);
        if (index >= devices.size()) {
            return FT_DEVICE_NOT_FOUND;
        }
        CopyListed(Field(devices[index], flags), arg2);
        return FT_OK;
    }
    if ((flags & FT_LIST_ALL) != 0) {
        char** strings = static_cast<char**>(arg1);
        for (std::size_t i = 0; i < devices.size(); ++i) {
            CopyListed(Field(devices[i], flags), strings[i]);
        }
        *static_cast<FT_DWORD*>(arg2) = static_cast<FT_DWORD>(devices.size());
        return FT_OK;
    }
    return FT_INVALID_PARAMETER;
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    return g_ports.erase(handle) == 1 ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->Read(buffer, bytesToRead, bytesReturned);
}

FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->Write(buffer, bytesToWrite, bytesWritten);
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->Purge(FT_PURGE_RX | FT_PURGE_TX);
}

FT_STATUS FT_Purge(FT_HANDLE handle, FT_DWORD mask) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->Purge(mask);
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->SetTimeouts(readTimeoutMs, writeTimeoutMs);
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->QueueStatus(rxBytes, nullptr);
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->SetFlowControl(flowControl, xon, xoff);
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, FT_DWORD baudRate) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE : port->SetBaudRate(baudRate);
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR wordLength, FT_UCHAR stopBits,
                                    FT_UCHAR parity) {
    TtyPort* port = Port(handle);
    return port == nullptr ? FT_INVALID_HANDLE
                           : port->SetDataCharacteristics(wordLength, stopBits, parity);
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, FT_DWORD* rxBytes, FT_DWORD* txBytes,
                       FT_DWORD* eventStatus) {
    TtyPort* port = Port(handle);
    if (port == nullptr) {
        return FT_INVALID_HANDLE;
    }
    FT_DWORD received = 0;
    FT_DWORD unsent = 0;
    const FT_STATUS status = port->QueueStatus(&received, &unsent);
    if (status == FT_OK) {
        *rxBytes = received;
        *txBytes = unsent;
        *eventStatus = 0;
    }
    return status;
}
}
