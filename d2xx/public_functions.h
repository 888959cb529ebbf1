#pragma once

// Every function of FTDI's published D2XX interface on Linux: what a program
// written for FTDI's own library may bind, some of them (a ctypes binding) all
// at once as they load it. Each is X(Name) for the function FT_Name; a build
// script reads this list to export the same names from the tty-backed driver.
#define D2XX_PUBLIC_FUNCTIONS(X)                                                                   \
    X(Open)                                                                                        \
    X(OpenEx)                                                                                      \
    X(ListDevices)                                                                                 \
    X(SetVIDPID)                                                                                   \
    X(GetVIDPID)                                                                                   \
    X(Close)                                                                                       \
    X(Read)                                                                                        \
    X(Write)                                                                                       \
    X(IoCtl)                                                                                       \
    X(SetBaudRate)                                                                                 \
    X(SetDivisor)                                                                                  \
    X(SetDataCharacteristics)                                                                      \
    X(SetFlowControl)                                                                              \
    X(ResetDevice)                                                                                 \
    X(SetDtr)                                                                                      \
    X(ClrDtr)                                                                                      \
    X(SetRts)                                                                                      \
    X(ClrRts)                                                                                      \
    X(GetModemStatus)                                                                              \
    X(SetChars)                                                                                    \
    X(Purge)                                                                                       \
    X(SetTimeouts)                                                                                 \
    X(GetQueueStatus)                                                                              \
    X(GetQueueStatusEx)                                                                            \
    X(SetEventNotification)                                                                        \
    X(GetStatus)                                                                                   \
    X(SetBreakOn)                                                                                  \
    X(SetBreakOff)                                                                                 \
    X(SetWaitMask)                                                                                 \
    X(WaitOnMask)                                                                                  \
    X(GetEventStatus)                                                                              \
    X(ReadEE)                                                                                      \
    X(WriteEE)                                                                                     \
    X(EraseEE)                                                                                     \
    X(EE_Program)                                                                                  \
    X(EE_ProgramEx)                                                                                \
    X(EE_Read)                                                                                     \
    X(EE_ReadEx)                                                                                   \
    X(EE_UASize)                                                                                   \
    X(EE_UAWrite)                                                                                  \
    X(EE_UARead)                                                                                   \
    X(EEPROM_Read)                                                                                 \
    X(EEPROM_Program)                                                                              \
    X(EE_ReadConfig)                                                                               \
    X(EE_WriteConfig)                                                                              \
    X(EE_ReadECC)                                                                                  \
    X(SetLatencyTimer)                                                                             \
    X(GetLatencyTimer)                                                                             \
    X(SetBitMode)                                                                                  \
    X(GetBitMode)                                                                                  \
    X(SetUSBParameters)                                                                            \
    X(SetDeadmanTimeout)                                                                           \
    X(GetDeviceInfo)                                                                               \
    X(StopInTask)                                                                                  \
    X(RestartInTask)                                                                               \
    X(SetResetPipeRetryCount)                                                                      \
    X(ResetPort)                                                                                   \
    X(CyclePort)                                                                                   \
    X(Rescan)                                                                                      \
    X(Reload)                                                                                      \
    X(GetComPortNumber)                                                                            \
    X(ComPortIdle)                                                                                 \
    X(ComPortCancelIdle)                                                                           \
    X(VendorCmdGet)                                                                                \
    X(VendorCmdSet)                                                                                \
    X(VendorCmdGetEx)                                                                              \
    X(VendorCmdSetEx)                                                                              \
    X(CreateDeviceInfoList)                                                                        \
    X(GetDeviceInfoList)                                                                           \
    X(GetDeviceInfoDetail)                                                                         \
    X(GetDriverVersion)                                                                            \
    X(GetLibraryVersion)                                                                           \
    X(W32_CreateFile)                                                                              \
    X(W32_CloseHandle)                                                                             \
    X(W32_ReadFile)                                                                                \
    X(W32_WriteFile)                                                                               \
    X(W32_GetLastError)                                                                            \
    X(W32_GetOverlappedResult)                                                                     \
    X(W32_CancelIo)                                                                                \
    X(W32_ClearCommBreak)                                                                          \
    X(W32_ClearCommError)                                                                          \
    X(W32_EscapeCommFunction)                                                                      \
    X(W32_GetCommModemStatus)                                                                      \
    X(W32_GetCommState)                                                                            \
    X(W32_GetCommTimeouts)                                                                         \
    X(W32_PurgeComm)                                                                               \
    X(W32_SetCommBreak)                                                                            \
    X(W32_SetCommMask)                                                                             \
    X(W32_GetCommMask)                                                                             \
    X(W32_SetCommState)                                                                            \
    X(W32_SetCommTimeouts)                                                                         \
    X(W32_SetupComm)                                                                               \
    X(W32_WaitCommEvent)

#include <array>
#include <string_view>

#define D2XX_PUBLIC_FUNCTION_NAME(name) std::string_view{"FT_" #name},
inline constexpr std::array kD2xxPublicFunctionNames = {
    D2XX_PUBLIC_FUNCTIONS(D2XX_PUBLIC_FUNCTION_NAME)};
#undef D2XX_PUBLIC_FUNCTION_NAME
