// The entry points for what the kernel's serial driver cannot do: the chip's
// EEPROM, bit modes, USB transfer settings, event notification, vendor requests
// and the Win32-like calls. Each checks its handle as every other entry point
// does, so that a bad handle is told apart from a good one asking too much.

#include "drivers/tty/driver_state.h"

#include <atomic>

namespace {

FT_STATUS NotSupported(FT_HANDLE handle) {
    return OnPort(handle, [](TtyPort&) { return FT_NOT_SUPPORTED; });
}

// The Win32-like calls fail with FALSE and leave their reason, as Win32 does.
std::atomic<FT_DWORD> g_lastW32Error = 0;

FT_BOOL W32NotSupported(FT_HANDLE handle) {
    g_lastW32Error = NotSupported(handle) == FT_INVALID_HANDLE ? FT_W32_ERROR_INVALID_HANDLE
                                                               : FT_W32_ERROR_NOT_SUPPORTED;
    return 0;
}

} // namespace

extern "C" {

FT_STATUS FT_IoCtl(FT_HANDLE handle, FT_DWORD, void*, FT_DWORD, void*, FT_DWORD, FT_DWORD*, void*) {
    return NotSupported(handle);
}
FT_STATUS FT_SetEventNotification(FT_HANDLE handle, FT_DWORD, void*) {
    return NotSupported(handle);
}
FT_STATUS FT_SetWaitMask(FT_HANDLE handle, FT_DWORD) {
    return NotSupported(handle);
}
FT_STATUS FT_WaitOnMask(FT_HANDLE handle, FT_DWORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_GetEventStatus(FT_HANDLE handle, FT_DWORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_ReadEE(FT_HANDLE handle, FT_DWORD, FT_WORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_WriteEE(FT_HANDLE handle, FT_DWORD, FT_WORD) {
    return NotSupported(handle);
}
FT_STATUS FT_EraseEE(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_Program(FT_HANDLE handle, void*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_ProgramEx(FT_HANDLE handle, void*, char*, char*, char*, char*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_Read(FT_HANDLE handle, void*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_ReadEx(FT_HANDLE handle, void*, char*, char*, char*, char*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_UASize(FT_HANDLE handle, FT_DWORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_UAWrite(FT_HANDLE handle, FT_UCHAR*, FT_DWORD) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_UARead(FT_HANDLE handle, FT_UCHAR*, FT_DWORD, FT_DWORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_EEPROM_Read(FT_HANDLE handle, void*, FT_DWORD, char*, char*, char*, char*) {
    return NotSupported(handle);
}
FT_STATUS FT_EEPROM_Program(FT_HANDLE handle, void*, FT_DWORD, char*, char*, char*, char*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_ReadConfig(FT_HANDLE handle, FT_UCHAR, FT_UCHAR*) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_WriteConfig(FT_HANDLE handle, FT_UCHAR, FT_UCHAR) {
    return NotSupported(handle);
}
FT_STATUS FT_EE_ReadECC(FT_HANDLE handle, FT_UCHAR, FT_WORD*) {
    return NotSupported(handle);
}
FT_STATUS FT_SetBitMode(FT_HANDLE handle, FT_UCHAR, FT_UCHAR) {
    return NotSupported(handle);
}
FT_STATUS FT_GetBitMode(FT_HANDLE handle, FT_UCHAR*) {
    return NotSupported(handle);
}
FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, FT_ULONG, FT_ULONG) {
    return NotSupported(handle);
}
FT_STATUS FT_SetDeadmanTimeout(FT_HANDLE handle, FT_ULONG) {
    return NotSupported(handle);
}
FT_STATUS FT_StopInTask(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_RestartInTask(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_SetResetPipeRetryCount(FT_HANDLE handle, FT_DWORD) {
    return NotSupported(handle);
}
FT_STATUS FT_ResetPort(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_CyclePort(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_Rescan() {
    return FT_NOT_SUPPORTED;
}
FT_STATUS FT_Reload(FT_WORD, FT_WORD) {
    return FT_NOT_SUPPORTED;
}
FT_STATUS FT_GetComPortNumber(FT_HANDLE handle, FT_LONG*) {
    return NotSupported(handle);
}
FT_STATUS FT_ComPortIdle(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_ComPortCancelIdle(FT_HANDLE handle) {
    return NotSupported(handle);
}
FT_STATUS FT_VendorCmdGet(FT_HANDLE handle, FT_UCHAR, FT_UCHAR*, FT_USHORT) {
    return NotSupported(handle);
}
FT_STATUS FT_VendorCmdSet(FT_HANDLE handle, FT_UCHAR, FT_UCHAR*, FT_USHORT) {
    return NotSupported(handle);
}
FT_STATUS FT_VendorCmdGetEx(FT_HANDLE handle, FT_USHORT, FT_UCHAR*, FT_USHORT) {
    return NotSupported(handle);
}
FT_STATUS FT_VendorCmdSetEx(FT_HANDLE handle, FT_USHORT, FT_UCHAR*, FT_USHORT) {
    return NotSupported(handle);
}

FT_HANDLE FT_W32_CreateFile(const char*, FT_DWORD, FT_DWORD, void*, FT_DWORD, FT_DWORD, void*) {
    g_lastW32Error = FT_W32_ERROR_NOT_SUPPORTED;
    return FT_INVALID_HANDLE_VALUE;
}
FT_BOOL FT_W32_CloseHandle(FT_HANDLE handle) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_ReadFile(FT_HANDLE handle, void*, FT_DWORD, FT_DWORD*, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_WriteFile(FT_HANDLE handle, void*, FT_DWORD, FT_DWORD*, void*) {
    return W32NotSupported(handle);
}
FT_DWORD FT_W32_GetLastError(FT_HANDLE) {
    return g_lastW32Error;
}
FT_BOOL FT_W32_GetOverlappedResult(FT_HANDLE handle, void*, FT_DWORD*, FT_BOOL) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_CancelIo(FT_HANDLE handle) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_ClearCommBreak(FT_HANDLE handle) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_ClearCommError(FT_HANDLE handle, FT_DWORD*, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_EscapeCommFunction(FT_HANDLE handle, FT_DWORD) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_GetCommModemStatus(FT_HANDLE handle, FT_DWORD*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_GetCommState(FT_HANDLE handle, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_GetCommTimeouts(FT_HANDLE handle, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_PurgeComm(FT_HANDLE handle, FT_DWORD) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_SetCommBreak(FT_HANDLE handle) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_SetCommMask(FT_HANDLE handle, FT_ULONG) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_GetCommMask(FT_HANDLE handle, FT_DWORD*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_SetCommState(FT_HANDLE handle, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_SetCommTimeouts(FT_HANDLE handle, void*) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_SetupComm(FT_HANDLE handle, FT_DWORD, FT_DWORD) {
    return W32NotSupported(handle);
}
FT_BOOL FT_W32_WaitCommEvent(FT_HANDLE handle, FT_ULONG*, void*) {
    return W32NotSupported(handle);
}
}
