/*
 * Gives the dialog one method for each driver entry point. A method hands its pointer, the
 * function's name and the arguments to CallIfBound, which makes the call or reports the function
 * as missing. Open and OpenEx fill m_ftHandle, and the others except ListDevices pass it on. The
 * pointers come from LoadDriver.
 */
#include "framework/win_app.h"
#include "ui/reader_dlg.h"

namespace {

// What a call to an entry point that is not bound answers.
constexpr FT_STATUS kUnboundStatus = 1;

// A wrapper's message shown inside a poll tick runs a nested event loop whose
// ticks call wrappers again; one such box at a time keeps them from piling up.
bool g_unboundMessageOpen = false;

// When the entry point is missing, nothing is written through the pointers in args, so a caller
// must look at the status before it uses a byte count.
template <class EntryPoint, class... Args>
FT_STATUS CallIfBound(EntryPoint* entryPoint, const char* name, Args... args) {
    if (entryPoint == nullptr) {
        if (!g_unboundMessageOpen) {
            // The flag covers all entry points together: while a box about FT_Read is open, a
            // nested call to a missing FT_Write shows none, but still gets kUnboundStatus.
            g_unboundMessageOpen = true;
            AfxMessageBox(CString(name) + " is not valid!");
            g_unboundMessageOpen = false;
        }
        // This is neither FT_OK nor FT_IO_ERROR, so CommandWentOut takes it as a command that was
        // not sent.
        return kUnboundStatus;
    }
    return entryPoint(args...);
}

} // namespace

FT_STATUS CReaderDlg::Read(void* buffer, FT_DWORD bytesToRead, FT_DWORD* bytesReturned) {
    return CallIfBound(m_pfnRead, "FT_Read", m_ftHandle, buffer, bytesToRead, bytesReturned);
}

FT_STATUS CReaderDlg::Write(void* buffer, FT_DWORD bytesToWrite, FT_DWORD* bytesWritten) {
    return CallIfBound(m_pfnWrite, "FT_Write", m_ftHandle, buffer, bytesToWrite, bytesWritten);
}

FT_STATUS CReaderDlg::Open(int deviceNumber) {
    return CallIfBound(m_pfnOpen, "FT_Open", deviceNumber, &m_ftHandle);
}

// The driver writes the new handle straight into m_ftHandle, so an earlier one has to be closed
// first, as OpenDevice does.
FT_STATUS CReaderDlg::OpenEx(void* arg, FT_DWORD flags) {
    return CallIfBound(m_pfnOpenEx, "FT_OpenEx", arg, flags, &m_ftHandle);
}

FT_STATUS CReaderDlg::ListDevices(void* arg1, void* arg2, FT_DWORD flags) {
    return CallIfBound(m_pfnListDevices, "FT_ListDevices", arg1, arg2, flags);
}

// The handle goes by value, so m_ftHandle keeps its old number until the next open.
FT_STATUS CReaderDlg::Close() {
    return CallIfBound(m_pfnClose, "FT_Close", m_ftHandle);
}

FT_STATUS CReaderDlg::ResetDevice() {
    return CallIfBound(m_pfnResetDevice, "FT_ResetDevice", m_ftHandle);
}

FT_STATUS CReaderDlg::Purge(FT_DWORD mask) {
    return CallIfBound(m_pfnPurge, "FT_Purge", m_ftHandle, mask);
}

FT_STATUS CReaderDlg::SetTimeouts(FT_DWORD readTimeoutMs, FT_DWORD writeTimeoutMs) {
    return CallIfBound(m_pfnSetTimeouts, "FT_SetTimeouts", m_ftHandle, readTimeoutMs,
                       writeTimeoutMs);
}

FT_STATUS CReaderDlg::GetQueueStatus(FT_DWORD* rxBytes) {
    return CallIfBound(m_pfnGetQueueStatus, "FT_GetQueueStatus", m_ftHandle, rxBytes);
}

FT_STATUS CReaderDlg::SetFlowControl(FT_USHORT flowControl, FT_UCHAR xon, FT_UCHAR xoff) {
    return CallIfBound(m_pfnSetFlowControl, "FT_SetFlowControl", m_ftHandle, flowControl, xon,
                       xoff);
}

FT_STATUS CReaderDlg::SetBaudRate(FT_DWORD baudRate) {
    return CallIfBound(m_pfnSetBaudRate, "FT_SetBaudRate", m_ftHandle, baudRate);
}

FT_STATUS CReaderDlg::SetDataCharacteristics(FT_UCHAR wordLength, FT_UCHAR stopBits,
                                             FT_UCHAR parity) {
    return CallIfBound(m_pfnSetDataCharacteristics, "FT_SetDataCharacteristics", m_ftHandle,
                       wordLength, stopBits, parity);
}

FT_STATUS CReaderDlg::GetStatus(FT_DWORD* rxBytes, FT_DWORD* txBytes, FT_DWORD* eventStatus) {
    return CallIfBound(m_pfnGetStatus, "FT_GetStatus", m_ftHandle, rxBytes, txBytes, eventStatus);
}
