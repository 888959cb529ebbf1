#pragma once

// The rest of the D2XX interface, beside the 14 entry points of d2xx_api.h: the
// functions that other programs written for FTDI's library call, typed as that
// library publishes them for Linux on x86_64 (DWORD, ULONG, LONG and BOOL are all
// 32 bits there). Structures that no implementation of ours reads are passed as
// untyped pointers.

#include "d2xx/d2xx_api.h"

extern "C" {

using FT_ULONG = std::uint32_t;
using FT_LONG = std::uint32_t;
using FT_BOOL = std::uint32_t;
using FT_WORD = std::uint16_t;
using FT_DEVICE = FT_ULONG;

struct FT_DEVICE_LIST_INFO_NODE {
    FT_ULONG Flags;
    FT_ULONG Type;
    FT_ULONG ID;
    FT_DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

FT_STATUS FT_SetVIDPID(FT_DWORD vid, FT_DWORD pid);
FT_STATUS FT_GetVIDPID(FT_DWORD* vid, FT_DWORD* pid);
FT_STATUS FT_IoCtl(FT_HANDLE handle, FT_DWORD code, void* in, FT_DWORD inSize, void* out,
                   FT_DWORD outSize, FT_DWORD* returned, void* overlapped);
FT_STATUS FT_SetDivisor(FT_HANDLE handle, FT_USHORT divisor);
FT_STATUS FT_SetDtr(FT_HANDLE handle);
FT_STATUS FT_ClrDtr(FT_HANDLE handle);
FT_STATUS FT_SetRts(FT_HANDLE handle);
FT_STATUS FT_ClrRts(FT_HANDLE handle);
FT_STATUS FT_GetModemStatus(FT_HANDLE handle, FT_ULONG* modemStatus);
FT_STATUS FT_SetChars(FT_HANDLE handle, FT_UCHAR eventChar, FT_UCHAR eventCharEnabled,
                      FT_UCHAR errorChar, FT_UCHAR errorCharEnabled);
FT_STATUS FT_GetQueueStatusEx(FT_HANDLE handle, FT_DWORD* rxBytes);
FT_STATUS FT_SetEventNotification(FT_HANDLE handle, FT_DWORD mask, void* param);
FT_STATUS FT_SetBreakOn(FT_HANDLE handle);
FT_STATUS FT_SetBreakOff(FT_HANDLE handle);
FT_STATUS FT_SetWaitMask(FT_HANDLE handle, FT_DWORD mask);
FT_STATUS FT_WaitOnMask(FT_HANDLE handle, FT_DWORD* mask);
FT_STATUS FT_GetEventStatus(FT_HANDLE handle, FT_DWORD* eventStatus);
FT_STATUS FT_ReadEE(FT_HANDLE handle, FT_DWORD wordOffset, FT_WORD* value);
FT_STATUS FT_WriteEE(FT_HANDLE handle, FT_DWORD wordOffset, FT_WORD value);
FT_STATUS FT_EraseEE(FT_HANDLE handle);
FT_STATUS FT_EE_Program(FT_HANDLE handle, void* programData);
FT_STATUS FT_EE_ProgramEx(FT_HANDLE handle, void* programData, char* manufacturer,
                          char* manufacturerId, char* description, char* serialNumber);
FT_STATUS FT_EE_Read(FT_HANDLE handle, void* programData);
FT_STATUS FT_EE_ReadEx(FT_HANDLE handle, void* programData, char* manufacturer,
                       char* manufacturerId, char* description, char* serialNumber);
FT_STATUS FT_EE_UASize(FT_HANDLE handle, FT_DWORD* size);
FT_STATUS FT_EE_UAWrite(FT_HANDLE handle, FT_UCHAR* data, FT_DWORD length);
FT_STATUS FT_EE_UARead(FT_HANDLE handle, FT_UCHAR* data, FT_DWORD length, FT_DWORD* read);
FT_STATUS FT_EEPROM_Read(FT_HANDLE handle, void* eepromData, FT_DWORD eepromDataSize,
                         char* manufacturer, char* manufacturerId, char* description,
                         char* serialNumber);
FT_STATUS FT_EEPROM_Program(FT_HANDLE handle, void* eepromData, FT_DWORD eepromDataSize,
                            char* manufacturer, char* manufacturerId, char* description,
                            char* serialNumber);
FT_STATUS FT_EE_ReadConfig(FT_HANDLE handle, FT_UCHAR address, FT_UCHAR* value);
FT_STATUS FT_EE_WriteConfig(FT_HANDLE handle, FT_UCHAR address, FT_UCHAR value);
FT_STATUS FT_EE_ReadECC(FT_HANDLE handle, FT_UCHAR option, FT_WORD* value);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, FT_UCHAR latencyMs);
FT_STATUS FT_GetLatencyTimer(FT_HANDLE handle, FT_UCHAR* latencyMs);
FT_STATUS FT_SetBitMode(FT_HANDLE handle, FT_UCHAR mask, FT_UCHAR mode);
FT_STATUS FT_GetBitMode(FT_HANDLE handle, FT_UCHAR* mode);
FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, FT_ULONG inTransferSize, FT_ULONG outTransferSize);
FT_STATUS FT_SetDeadmanTimeout(FT_HANDLE handle, FT_ULONG timeoutMs);
FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, FT_DWORD* id, char* serialNumber,
                           char* description, void* reserved);
FT_STATUS FT_StopInTask(FT_HANDLE handle);
FT_STATUS FT_RestartInTask(FT_HANDLE handle);
FT_STATUS FT_SetResetPipeRetryCount(FT_HANDLE handle, FT_DWORD count);
FT_STATUS FT_ResetPort(FT_HANDLE handle);
FT_STATUS FT_CyclePort(FT_HANDLE handle);
FT_STATUS FT_Rescan();
FT_STATUS FT_Reload(FT_WORD vid, FT_WORD pid);
FT_STATUS FT_GetComPortNumber(FT_HANDLE handle, FT_LONG* comPortNumber);
FT_STATUS FT_ComPortIdle(FT_HANDLE handle);
FT_STATUS FT_ComPortCancelIdle(FT_HANDLE handle);
FT_STATUS FT_VendorCmdGet(FT_HANDLE handle, FT_UCHAR request, FT_UCHAR* buffer, FT_USHORT length);
FT_STATUS FT_VendorCmdSet(FT_HANDLE handle, FT_UCHAR request, FT_UCHAR* buffer, FT_USHORT length);
FT_STATUS FT_VendorCmdGetEx(FT_HANDLE handle, FT_USHORT value, FT_UCHAR* buffer, FT_USHORT length);
FT_STATUS FT_VendorCmdSetEx(FT_HANDLE handle, FT_USHORT value, FT_UCHAR* buffer, FT_USHORT length);
FT_STATUS FT_CreateDeviceInfoList(FT_DWORD* count);
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, FT_DWORD* count);
FT_STATUS FT_GetDeviceInfoDetail(FT_DWORD index, FT_DWORD* flags, FT_DWORD* type, FT_DWORD* id,
                                 FT_DWORD* locId, void* serialNumber, void* description,
                                 FT_HANDLE* handle);
FT_STATUS FT_GetDriverVersion(FT_HANDLE handle, FT_DWORD* version);
FT_STATUS FT_GetLibraryVersion(FT_DWORD* version);

// The Win32-like functions answer as Win32 does: a BOOL, and the reason from
// FT_W32_GetLastError.
FT_HANDLE FT_W32_CreateFile(const char* name, FT_DWORD access, FT_DWORD shareMode,
                            void* securityAttributes, FT_DWORD create, FT_DWORD attributesAndFlags,
                            void* templateFile);
FT_BOOL FT_W32_CloseHandle(FT_HANDLE handle);
FT_BOOL FT_W32_ReadFile(FT_HANDLE handle, void* buffer, FT_DWORD size, FT_DWORD* returned,
                        void* overlapped);
FT_BOOL FT_W32_WriteFile(FT_HANDLE handle, void* buffer, FT_DWORD size, FT_DWORD* written,
                         void* overlapped);
FT_DWORD FT_W32_GetLastError(FT_HANDLE handle);
FT_BOOL FT_W32_GetOverlappedResult(FT_HANDLE handle, void* overlapped, FT_DWORD* transferred,
                                   FT_BOOL wait);
FT_BOOL FT_W32_CancelIo(FT_HANDLE handle);
FT_BOOL FT_W32_ClearCommBreak(FT_HANDLE handle);
FT_BOOL FT_W32_ClearCommError(FT_HANDLE handle, FT_DWORD* errors, void* comStat);
FT_BOOL FT_W32_EscapeCommFunction(FT_HANDLE handle, FT_DWORD function);
FT_BOOL FT_W32_GetCommModemStatus(FT_HANDLE handle, FT_DWORD* modemStatus);
FT_BOOL FT_W32_GetCommState(FT_HANDLE handle, void* dcb);
FT_BOOL FT_W32_GetCommTimeouts(FT_HANDLE handle, void* timeouts);
FT_BOOL FT_W32_PurgeComm(FT_HANDLE handle, FT_DWORD mask);
FT_BOOL FT_W32_SetCommBreak(FT_HANDLE handle);
FT_BOOL FT_W32_SetCommMask(FT_HANDLE handle, FT_ULONG eventMask);
FT_BOOL FT_W32_GetCommMask(FT_HANDLE handle, FT_DWORD* eventMask);
FT_BOOL FT_W32_SetCommState(FT_HANDLE handle, void* dcb);
FT_BOOL FT_W32_SetCommTimeouts(FT_HANDLE handle, void* timeouts);
FT_BOOL FT_W32_SetupComm(FT_HANDLE handle, FT_DWORD readBufferSize, FT_DWORD writeBufferSize);
FT_BOOL FT_W32_WaitCommEvent(FT_HANDLE handle, FT_ULONG* event, void* overlapped);
}

constexpr FT_ULONG FT_FLAGS_OPENED = 1;
constexpr FT_ULONG FT_FLAGS_HISPEED = 2;

constexpr FT_DEVICE FT_DEVICE_BM = 0;
constexpr FT_DEVICE FT_DEVICE_AM = 1;
constexpr FT_DEVICE FT_DEVICE_UNKNOWN = 3;
constexpr FT_DEVICE FT_DEVICE_2232C = 4;
constexpr FT_DEVICE FT_DEVICE_232R = 5;
constexpr FT_DEVICE FT_DEVICE_2232H = 6;
constexpr FT_DEVICE FT_DEVICE_4232H = 7;
constexpr FT_DEVICE FT_DEVICE_232H = 8;
constexpr FT_DEVICE FT_DEVICE_X_SERIES = 9;

// FT_GetModemStatus: the modem lines in the low byte, the line status above.
constexpr FT_ULONG FT_MODEM_STATUS_CTS = 0x10;
constexpr FT_ULONG FT_MODEM_STATUS_DSR = 0x20;
constexpr FT_ULONG FT_MODEM_STATUS_RI = 0x40;
constexpr FT_ULONG FT_MODEM_STATUS_DCD = 0x80;

// What FT_W32_CreateFile gives when it opens nothing, and the Win32 reasons
// FT_W32_GetLastError gives.
inline const FT_HANDLE FT_INVALID_HANDLE_VALUE =
    reinterpret_cast<FT_HANDLE>(std::uintptr_t{0xFFFFFFFF});
constexpr FT_DWORD FT_W32_ERROR_INVALID_HANDLE = 6;
constexpr FT_DWORD FT_W32_ERROR_NOT_SUPPORTED = 50;
