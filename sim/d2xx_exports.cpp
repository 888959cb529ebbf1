// The driver library's entry points, each logged for the tests and answering a
// forced status instead of working when a test asks for one.

#include "sim/sim_device.h"

#include <cstdio>
#include <mutex>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace {

// Keeps a logged write readable as plain ASCII: a carriage return becomes \r and other bytes
// outside 0x20 to 0x7E become \x and two hex digits, so the bytes 41 0D 80 give A\r\x80. A count
// of zero gives empty text and never touches the pointer.
std::string Printable(const void* bytes, FT_DWORD count) {
    std::string text;
    // The bytes must be unsigned: as signed characters, 0x80 and above would be negative and print
    // as more than two hex digits.
    const auto* data = static_cast<const unsigned char*>(bytes);
    for (FT_DWORD i = 0; i < count; ++i) {
        if (data[i] == '\r') {
            text += "\\r";
        } else if (data[i] < 0x20 || data[i] >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", data[i]);
            text += escaped;
        } else {
            text += static_cast<char>(data[i]);
        }
    }
    return text;
}

// Small integers such as flow-control characters print as numbers.
template <class Arg> auto Loggable(const Arg& arg) {
    if constexpr (std::is_integral_v<Arg>) {
        // Unary plus promotes to int. Without it the stream would write an FT_UCHAR of 17 as the
        // raw control character.
        return +arg;
    } else {
        return arg;
    }
}

template <class... Args> std::string CallText(const char* name, const Args&... args) {
    std::ostringstream text;
    text << name << '(';
    // Empty before the first argument and a comma from then on, so no arguments give FT_Close()
    // and two give FT_SetTimeouts(300,500).
    std::string_view separator;
    ((text << separator << Loggable(args), separator = ","), ...);
    text << ')';
    return text.str();
}

// One call at a time: a program may call from several threads (the logger
// lists the devices while an instrument's thread reads).
std::mutex g_calls;

// The call's text is built before the lock is taken, and logged before anything can refuse the
// call, so forced and unplugged calls show up too. The body runs with the lock held; one that
// called another entry point would deadlock, as the mutex is not recursive.
template <class Body> FT_STATUS Enter(const char* name, std::string call, Body body) {
    const std::lock_guard lock(g_calls);
    SimDevice& device = SimDevice::Instance();
    device.Log(std::move(call));
    // A forced status wins even over an unplugged device, and the body is skipped, so the caller's
    // output arguments are not filled in.
    if (const auto forced = device.Forced(name)) {
        return *forced;
    }
    // Unplugged, the calls that look for a device find none, while those on a handle get an I/O
    // error. That goes for FT_Close as well, which then does not reach the device's Close.
    if (!device.Plugged()) {
        const std::string_view entryPoint = name;
        return entryPoint == "FT_Open" || entryPoint == "FT_OpenEx" ||
                       entryPoint == "FT_ListDevices"
                   ? FT_DEVICE_NOT_FOUND
                   : FT_IO_ERROR;
    }
    return body(device);
}

} // namespace

extern "C" {

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    return Enter("FT_Open", CallText("FT_Open", deviceNumber), [&](SimDevice& device) {
        // Number 0 is the one device there is; with another number the handle is left unwritten.
        return deviceNumber == 0 ? device.Open(handle) : FT_DEVICE_NOT_FOUND;
    });
}

FT_STATUS FT_OpenEx(void* arg, FT_DWORD flags, FT_HANDLE* handle) {
    const char* text = static_cast<const char*>(arg);
    // Streaming a null char pointer is undefined, so the log gets a placeholder, while the device
    // still receives the null itself.
    return Enter("FT_OpenEx", CallText("FT_OpenEx", text == nullptr ? "(null)" : text, flags),
                 [&](SimDevice& device) { return device.OpenEx(text, flags, handle); });
}

FT_STATUS FT_ListDevices(void* arg1, void* arg2, FT_DWORD flags) {
    return Enter("FT_ListDevices", CallText("FT_ListDevices", flags),
                 [&](SimDevice& device) { return device.ListDevices(arg1, arg2, flags); });
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    // The handle stays out of the text, here and in the other calls that take one, so logged lines
    // do not vary with a pointer's value.
    return Enter("FT_Close", CallText("FT_Close"),
                 [&](SimDevice& device) { return device.Close(handle); });
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned) {
    // Logs the size asked for, since the text exists before the read does. Other entry points wait
    // for as long as the read takes.
    return Enter("FT_Read", CallText("FT_Read", bytesToRead), [&](SimDevice& device) {
        return device.Read(handle, buffer, bytesToRead, bytesReturned);
    });
}

FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten) {
    // Printable reads the buffer before the device is asked, so it must hold bytesToWrite bytes
    // even when a status is forced. The number logged counts raw bytes, not escaped ones: T and a
    // carriage return give FT_Write(T\r,2).
    return Enter("FT_Write", CallText("FT_Write", Printable(buffer, bytesToWrite), bytesToWrite),
                 [&](SimDevice& device) {
                     return device.Write(handle, buffer, bytesToWrite, bytesWritten);
                 });
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    return Enter("FT_ResetDevice", CallText("FT_ResetDevice"),
                 [&](SimDevice& device) { return device.ResetDevice(handle); });
}

FT_STATUS FT_Purge(FT_HANDLE handle, FT_DWORD mask) {
    return Enter("FT_Purge", CallText("FT_Purge", mask),
                 [&](SimDevice& device) { return device.Purge(handle, mask); });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs) {
    return Enter("FT_SetTimeouts", CallText("FT_SetTimeouts", readTimeoutMs, writeTimeoutMs),
                 [&](SimDevice& device) {
                     return device.SetTimeouts(handle, readTimeoutMs, writeTimeoutMs);
                 });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes) {
    return Enter("FT_GetQueueStatus", CallText("FT_GetQueueStatus"),
                 [&](SimDevice& device) { return device.GetQueueStatus(handle, rxBytes); });
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff) {
    // Values are logged in decimal: flow control 0x0400 with the characters 0x11 and 0x13 reads
    // FT_SetFlowControl(1024,17,19).
    return Enter(
        "FT_SetFlowControl", CallText("FT_SetFlowControl", flowControl, xon, xoff),
        [&](SimDevice& device) { return device.SetFlowControl(handle, flowControl, xon, xoff); });
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, FT_DWORD baudRate) {
    return Enter("FT_SetBaudRate", CallText("FT_SetBaudRate", baudRate),
                 [&](SimDevice& device) { return device.SetBaudRate(handle, baudRate); });
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR wordLength, FT_UCHAR stopBits,
                                    FT_UCHAR parity) {
    // All three are FT_UCHAR and rely on Loggable's promotion: a word length of 8 would otherwise
    // enter the log as a backspace.
    return Enter("FT_SetDataCharacteristics",
                 CallText("FT_SetDataCharacteristics", wordLength, stopBits, parity),
                 [&](SimDevice& device) {
                     return device.SetDataCharacteristics(handle, wordLength, stopBits, parity);
                 });
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, FT_DWORD* rxBytes, FT_DWORD* txBytes,
                       FT_DWORD* eventStatus) {
    return Enter("FT_GetStatus", CallText("FT_GetStatus"), [&](SimDevice& device) {
        return device.GetStatus(handle, rxBytes, txBytes, eventStatus);
    });
}
}
