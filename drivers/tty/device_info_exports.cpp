// The entry points that describe devices and the library: the device info list,
// an open device's details, versions, and the USB id listed beside FTDI's.

#include "drivers/tty/driver_state.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace {

constexpr std::size_t kSerialNumberSize = 16;
constexpr std::size_t kDescriptionSize = 64;

std::mutex g_listMutex;
// What FT_CreateDeviceInfoList found, which the calls after it read, so that
// the count it said stays the count they fill in.
std::vector<FT_DEVICE_LIST_INFO_NODE> g_list;

// FTDI's chips tell their kind by their release number.
FT_DEVICE ChipType(std::uint16_t release) {
    switch (release & 0xFF00) {
    case 0x0200:
        return FT_DEVICE_AM;
    case 0x0400:
        return FT_DEVICE_BM;
    case 0x0500:
        return FT_DEVICE_2232C;
    case 0x0600:
        return FT_DEVICE_232R;
    case 0x0700:
        return FT_DEVICE_2232H;
    case 0x0800:
        return FT_DEVICE_4232H;
    case 0x0900:
        return FT_DEVICE_232H;
    case 0x1000:
        return FT_DEVICE_X_SERIES;
    default:
        return FT_DEVICE_UNKNOWN;
    }
}

FT_DWORD UsbIdNumber(UsbId id) {
    return (FT_DWORD{id.vendor} << 16) | id.product;
}

FT_HANDLE HandleHere(const SerialDevice& device) {
    struct stat node {};
    return ::stat(device.node.c_str(), &node) == 0 ? Ports().HandleOf(node.st_rdev) : nullptr;
}

FT_DEVICE_LIST_INFO_NODE InfoNode(const SerialDevice& device) {
    FT_DEVICE_LIST_INFO_NODE node{};
    node.ftHandle = HandleHere(device);
    node.Flags = (node.ftHandle != nullptr ? FT_FLAGS_OPENED : 0) |
                 (device.highSpeed ? FT_FLAGS_HISPEED : 0);
    node.Type = ChipType(device.release);
    node.ID = UsbIdNumber(device.id);
    node.LocId = device.location;
    CopyString(device.serialNumber, node.SerialNumber, sizeof node.SerialNumber);
    CopyString(device.description, node.Description, sizeof node.Description);
    return node;
}

// In binary-coded decimal, as FTDI's library gives versions: 1.2.3 is 0x010203.
FT_DWORD VersionNumber(unsigned major, unsigned minor, unsigned patch) {
    const auto bcd = [](unsigned n) { return ((std::min(n, 99U) / 10) << 4) | (n % 10); };
    return (bcd(major) << 16) | (bcd(minor) << 8) | bcd(patch);
}

// The kernel's own driver is the driver here: its version is the kernel's.
FT_DWORD KernelVersion() {
    utsname system{};
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    if (::uname(&system) == 0) {
        std::sscanf(system.release, "%u.%u.%u", &major, &minor, &patch);
    }
    return VersionNumber(major, minor, patch);
}

} // namespace

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(FT_DWORD* count) {
    if (count == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return Guarded([&] {
        std::vector<FT_DEVICE_LIST_INFO_NODE> list;
        for (const SerialDevice& device : ListedDevices(Roots())) {
            list.push_back(InfoNode(device));
        }
        const std::lock_guard lock(g_listMutex);
        g_list = std::move(list);
        *count = static_cast<FT_DWORD>(g_list.size());
        return FT_OK;
    });
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, FT_DWORD* count) {
    if (list == nullptr || count == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    const std::lock_guard lock(g_listMutex);
    std::copy(g_list.begin(), g_list.end(), list);
    *count = static_cast<FT_DWORD>(g_list.size());
    return FT_OK;
}

// Each out-pointer may be null for a detail not wanted.
FT_STATUS FT_GetDeviceInfoDetail(FT_DWORD index, FT_DWORD* flags, FT_DWORD* type, FT_DWORD* id,
                                 FT_DWORD* locId, void* serialNumber, void* description,
                                 FT_HANDLE* handle) {
    const std::lock_guard lock(g_listMutex);
    if (index >= g_list.size()) {
        return FT_DEVICE_NOT_FOUND;
    }
    const FT_DEVICE_LIST_INFO_NODE& node = g_list[index];
    const auto put = [](auto* out, auto value) {
        if (out != nullptr) {
            *out = value;
        }
    };
    put(flags, node.Flags);
    put(type, node.Type);
    put(id, node.ID);
    put(locId, node.LocId);
    put(handle, node.ftHandle);
    if (serialNumber != nullptr) {
        std::copy(std::begin(node.SerialNumber), std::end(node.SerialNumber),
                  static_cast<char*>(serialNumber));
    }
    if (description != nullptr) {
        std::copy(std::begin(node.Description), std::end(node.Description),
                  static_cast<char*>(description));
    }
    return FT_OK;
}

// Each out-pointer may be null for a detail not wanted.
FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, FT_DWORD* id, char* serialNumber,
                           char* description, void*) {
    return OnPort(handle, [&](TtyPort& port) {
        const SerialDevice& device = port.Device();
        if (type != nullptr) {
            *type = ChipType(device.release);
        }
        if (id != nullptr) {
            *id = UsbIdNumber(device.id);
        }
        if (serialNumber != nullptr) {
            CopyString(device.serialNumber, serialNumber, kSerialNumberSize);
        }
        if (description != nullptr) {
            CopyString(device.description, description, kDescriptionSize);
        }
        return FT_OK;
    });
}

FT_STATUS FT_GetDriverVersion(FT_HANDLE handle, FT_DWORD* version) {
    if (version == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return OnPort(handle, [&](TtyPort&) {
        *version = KernelVersion();
        return FT_OK;
    });
}

FT_STATUS FT_GetLibraryVersion(FT_DWORD* version) {
    if (version == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *version =
        VersionNumber(TTY_DRIVER_VERSION_MAJOR, TTY_DRIVER_VERSION_MINOR, TTY_DRIVER_VERSION_PATCH);
    return FT_OK;
}

FT_STATUS FT_SetVIDPID(FT_DWORD vid, FT_DWORD pid) {
    if (vid > 0xFFFF || pid > 0xFFFF) {
        return FT_INVALID_PARAMETER;
    }
    SetAlsoListed({static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid)});
    return FT_OK;
}

FT_STATUS FT_GetVIDPID(FT_DWORD* vid, FT_DWORD* pid) {
    if (vid == nullptr || pid == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    const UsbId id = AlsoListed();
    *vid = id.vendor;
    *pid = id.product;
    return FT_OK;
}
}
