/*
 * A caller opens a device by number, serial number or description, passes the handle it gets to
 * the calls that take one, and ends with FT_Close. The functions answer with a status and hand any
 * other result back through pointers. The constants below are the values for those statuses, flags
 * and line settings.
 */
#pragma once

// The D2XX driver library's C interface as far as the reader and our own
// implementations of it use it, typed as the library publishes it for Linux on
// x86_64: 32-bit DWORD and status, pointer-sized handles.

#include <cstdint>

extern "C" {

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;
using FT_DWORD = std::uint32_t;
using FT_USHORT = std::uint16_t;
using FT_UCHAR = std::uint8_t;

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle);
// arg is a NUL-terminated string; flags says whether it is a serial number or a description.
FT_STATUS FT_OpenEx(void* arg, FT_DWORD flags, FT_HANDLE* handle);
// flags decides what the two pointers mean. By number only, arg1 points to an FT_DWORD for the
// count. By index, arg1 is the index itself cast to a pointer and arg2 a text buffer. For all,
// arg1 is an array of text buffers and arg2 points to the count.
FT_STATUS FT_ListDevices(void* arg1, void* arg2, FT_DWORD flags);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned);
FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten);
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_Purge(FT_HANDLE handle, FT_DWORD mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, FT_DWORD* rxBytes);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, FT_DWORD baudRate);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, FT_UCHAR wordLength, FT_UCHAR stopBits,
                                    FT_UCHAR parity);
FT_STATUS FT_GetStatus(FT_HANDLE handle, FT_DWORD* rxBytes, FT_DWORD* txBytes,
                       FT_DWORD* eventStatus);
}

constexpr FT_STATUS FT_OK = 0;
constexpr FT_STATUS FT_INVALID_HANDLE = 1;
constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
constexpr FT_STATUS FT_IO_ERROR = 4;
constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;
constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;
constexpr FT_STATUS FT_INVALID_ARGS = 16;
constexpr FT_STATUS FT_NOT_SUPPORTED = 17;
constexpr FT_STATUS FT_OTHER_ERROR = 18;

// These are low bits, so a listing can combine one with a mode below: 0x20000000 | 2 lists all
// devices by description.
constexpr FT_DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr FT_DWORD FT_OPEN_BY_DESCRIPTION = 2;

constexpr FT_DWORD FT_LIST_NUMBER_ONLY = 0x80000000;
constexpr FT_DWORD FT_LIST_BY_INDEX = 0x40000000;
constexpr FT_DWORD FT_LIST_ALL = 0x20000000;

constexpr FT_USHORT FT_FLOW_NONE = 0x0000;
constexpr FT_USHORT FT_FLOW_RTS_CTS = 0x0100;
constexpr FT_USHORT FT_FLOW_DTR_DSR = 0x0200;
constexpr FT_USHORT FT_FLOW_XON_XOFF = 0x0400;

constexpr FT_UCHAR FT_BITS_8 = 8;
constexpr FT_UCHAR FT_BITS_7 = 7;
// A code, not a count: one stop bit is 0, while two are 2.
constexpr FT_UCHAR FT_STOP_BITS_1 = 0;
constexpr FT_UCHAR FT_STOP_BITS_2 = 2;
constexpr FT_UCHAR FT_PARITY_NONE = 0;
constexpr FT_UCHAR FT_PARITY_ODD = 1;
constexpr FT_UCHAR FT_PARITY_EVEN = 2;
constexpr FT_UCHAR FT_PARITY_MARK = 3;
constexpr FT_UCHAR FT_PARITY_SPACE = 4;

// Bits of one mask: 1 | 2 = 3 purges both directions.
constexpr FT_DWORD FT_PURGE_RX = 1;
constexpr FT_DWORD FT_PURGE_TX = 2;
