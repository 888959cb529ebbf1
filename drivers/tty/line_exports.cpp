// The entry points for the serial line beyond those the reader calls: modem
// lines, break, special characters, the latency timer and rates by divisor.

#include "drivers/tty/driver_state.h"

#include <sys/ioctl.h>

namespace {

FT_STATUS ModemLines(FT_HANDLE handle, int raised, int lowered) {
    return OnPort(handle, [&](TtyPort& port) { return port.SetModemLines(raised, lowered); });
}

} // namespace

extern "C" {

FT_STATUS FT_SetDtr(FT_HANDLE handle) {
    return ModemLines(handle, TIOCM_DTR, 0);
}

FT_STATUS FT_ClrDtr(FT_HANDLE handle) {
    return ModemLines(handle, 0, TIOCM_DTR);
}

FT_STATUS FT_SetRts(FT_HANDLE handle) {
    return ModemLines(handle, TIOCM_RTS, 0);
}

FT_STATUS FT_ClrRts(FT_HANDLE handle) {
    return ModemLines(handle, 0, TIOCM_RTS);
}

FT_STATUS FT_GetModemStatus(FT_HANDLE handle, FT_ULONG* modemStatus) {
    if (modemStatus == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return OnPort(handle, [&](TtyPort& port) { return port.ModemStatus(modemStatus); });
}

FT_STATUS FT_SetBreakOn(FT_HANDLE handle) {
    return OnPort(handle, [](TtyPort& port) { return port.SetBreak(true); });
}

FT_STATUS FT_SetBreakOff(FT_HANDLE handle) {
    return OnPort(handle, [](TtyPort& port) { return port.SetBreak(false); });
}

// The kernel's driver keeps the chip's event and error characters off and has
// no way to set them: only that, the chip's state after a reset, can be had.
FT_STATUS FT_SetChars(FT_HANDLE handle, FT_UCHAR, FT_UCHAR eventCharEnabled, FT_UCHAR,
                      FT_UCHAR errorCharEnabled) {
    return OnPort(handle, [&](TtyPort&) {
        return eventCharEnabled == 0 && errorCharEnabled == 0 ? FT_OK : FT_NOT_SUPPORTED;
    });
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, FT_UCHAR latencyMs) {
    return OnPort(handle, [&](TtyPort& port) { return port.SetLatencyTimer(latencyMs); });
}

FT_STATUS FT_GetLatencyTimer(FT_HANDLE handle, FT_UCHAR* latencyMs) {
    if (latencyMs == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return OnPort(handle, [&](TtyPort& port) { return port.LatencyTimer(latencyMs); });
}

FT_STATUS FT_SetDivisor(FT_HANDLE handle, FT_USHORT divisor) {
    return OnPort(handle, [&](TtyPort& port) { return port.SetDivisor(divisor); });
}

FT_STATUS FT_GetQueueStatusEx(FT_HANDLE handle, FT_DWORD* rxBytes) {
    return FT_GetQueueStatus(handle, rxBytes);
}
}
