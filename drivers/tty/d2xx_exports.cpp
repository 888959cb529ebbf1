// The driver library's entry points over the kernel's serial driver: a USB
// serial device is found through sysfs by the strings its USB device reports and
// opened as its /dev/ttyUSBn. Any thread may call them; each checks its arguments
// before any work, and none lets a C++ exception reach its C caller.

#include "drivers/tty/driver_state.h"
#include "drivers/tty/messages.h"
#include "drivers/tty/tty_control.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// Bytes a listed string may take, its NUL included. The listing call has no size argument, so the
// caller's buffers must have this much room.
constexpr std::size_t kListedStringSize = 64;

FT_STATUS OpenDevice(const SerialDevice& device, const DeviceRoots& roots, FT_HANDLE* handle) {
    struct stat node {};
    if (::stat(device.node.c_str(), &node) == 0 && Ports().HandleOf(node.st_rdev) != nullptr) {
        SayBusyHere(device);
        return FT_DEVICE_NOT_OPENED;
    }
    std::unique_ptr<TtyPort> port = TtyPort::Open(device, roots);
    if (!port) {
        return FT_DEVICE_NOT_OPENED;
    }
    *handle = Ports().Add(std::move(port));
    ForgetWhatWasSaid();
    return FT_OK;
}

// Without the description bit the serial number is taken: 0x20000000 lists serial numbers,
// 0x20000002 descriptions.
const std::string& Field(const SerialDevice& device, FT_DWORD flags) {
    return (flags & FT_OPEN_BY_DESCRIPTION) != 0 ? device.description : device.serialNumber;
}

void CopyListed(const std::string& text, void* destination) {
    CopyString(text, destination, kListedStringSize);
}

FT_STATUS ListAll(char** strings, FT_DWORD* count, FT_DWORD flags) {
    const std::vector<SerialDevice> devices = ListedDevices(Roots());
    // The caller's array ends at its first null entry; one that holds fewer
    // places than there are devices gets nothing written.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (strings[i] == nullptr) {
            return FT_INVALID_PARAMETER;
        }
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        CopyListed(Field(devices[i], flags), strings[i]);
    }
    *count = static_cast<FT_DWORD>(devices.size());
    return FT_OK;
}

} // namespace

extern "C" {

void tvtty_set_roots(const char* sysfsRoot, const char* devRoot, const char* systemRoot) {
    Guarded([&] {
        SetRoots(sysfsRoot, devRoot, systemRoot);
        return FT_OK;
    });
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    if (handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        const DeviceRoots roots = Roots();
        const std::vector<SerialDevice> devices = ListedDevices(roots);
        if (deviceNumber < 0 || static_cast<std::size_t>(deviceNumber) >= devices.size()) {
            return FT_DEVICE_NOT_FOUND;
        }
        return OpenDevice(devices[static_cast<std::size_t>(deviceNumber)], roots, handle);
    });
}

FT_STATUS FT_OpenEx(void* arg, FT_DWORD flags, FT_HANDLE* handle) {
    if (arg == nullptr || handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    if (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER) {
        return FT_NOT_SUPPORTED;
    }
    return Guarded([&] {
        const DeviceRoots roots = Roots();
        const std::string_view wanted = static_cast<const char*>(arg);
        for (const SerialDevice& device : ListedDevices(roots)) {
            if (Field(device, flags) == wanted) {
                return OpenDevice(device, roots, handle);
            }
        }
        Say(std::string("no USB serial device with the ") +
            (flags == FT_OPEN_BY_DESCRIPTION ? "description" : "serial number") + " \"" +
            std::string(wanted) + "\" under " + (roots.sysfs / "class" / "tty").string() +
            ": plug the instrument in, and check that the kernel's ftdi_sio driver has claimed "
            "it (it then shows as /dev/ttyUSBn)");
        return FT_DEVICE_NOT_FOUND;
    });
}

FT_STATUS FT_ListDevices(void* arg1, void* arg2, FT_DWORD flags) {
    return Guarded([&] {
        if ((flags & FT_LIST_NUMBER_ONLY) != 0) {
            if (arg1 == nullptr) {
                return FT_INVALID_PARAMETER;
            }
            *static_cast<FT_DWORD*>(arg1) = static_cast<FT_DWORD>(ListedDevices(Roots()).size());
            return FT_OK;
        }
        if ((flags & FT_LIST_BY_INDEX) != 0) {
            if (arg2 == nullptr) {
                return FT_INVALID_PARAMETER;
            }
            const std::vector<SerialDevice> devices = ListedDevices(Roots());
            const auto index = reinterpret_cast<std::uintptr_t>(arg1);
            if (index >= devices.size()) {
                return FT_DEVICE_NOT_FOUND;
            }
            CopyListed(Field(devices[index], flags), arg2);
            return FT_OK;
        }
        if ((flags & FT_LIST_ALL) != 0) {
            if (arg1 == nullptr || arg2 == nullptr) {
                return FT_INVALID_PARAMETER;
            }
            return ListAll(static_cast<char**>(arg1), static_cast<FT_DWORD*>(arg2), flags);
        }
        return FT_INVALID_PARAMETER;
    });
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    return Guarded([&] { return Ports().Close(handle); });
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned) {
    if ((buffer == nullptr && bytesToRead != 0) || bytesReturned == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        return Ports().With(
            handle, [&](TtyPort& port) { return port.Read(buffer, bytesToRead, bytesReturned); });
    });
}

FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten) {
    if ((buffer == nullptr && bytesToWrite != 0) || bytesWritten == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        return Ports().With(
            handle, [&](TtyPort& port) { return port.Write(buffer, bytesToWrite, bytesWritten); });
    });
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    return Guarded([&] {
        return Ports().With(handle,
                            [](TtyPort& port) { return port.Purge(FT_PURGE_RX | FT_PURGE_TX); });
    });
}

FT_STATUS FT_Purge(FT_HANDLE handle, FT_DWORD mask) {
    return Guarded(
        [&] { return Ports().With(handle, [&](TtyPort& port) { return port.Purge(mask); }); });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs) {
    return Guarded([&] {
        return Ports().With(
            handle, [&](TtyPort& port) { return port.SetTimeouts(readTimeoutMs, writeTimeoutMs); });
    });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes) {
    if (rxBytes == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        return Ports().With(handle,
                            [&](TtyPort& port) { return port.QueueStatus(rxBytes, nullptr); });
    });
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff) {
    return Guarded([&] {
        return Ports().With(
            handle, [&](TtyPort& port) { return port.SetFlowControl(flowControl, xon, xoff); });
    });
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, FT_DWORD baudRate) {
    return Guarded([&] {
        return Ports().With(handle, [&](TtyPort& port) { return port.SetBaudRate(baudRate); });
    });
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR wordLength, FT_UCHAR stopBits,
                                    FT_UCHAR parity) {
    return Guarded([&] {
        return Ports().With(handle, [&](TtyPort& port) {
            return port.SetDataCharacteristics(wordLength, stopBits, parity);
        });
    });
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, FT_DWORD* rxBytes, FT_DWORD* txBytes,
                       FT_DWORD* eventStatus) {
    if (rxBytes == nullptr || txBytes == nullptr || eventStatus == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        return Ports().With(handle, [&](TtyPort& port) {
            FT_DWORD received = 0;
            FT_DWORD unsent = 0;
            const FT_STATUS status = port.QueueStatus(&received, &unsent);
            if (status == FT_OK) {
                *rxBytes = received;
                *txBytes = unsent;
                *eventStatus = 0;
            }
            return status;
        });
    });
}
}
