/*
 * Finds the instrument for the dialog. DetectDevice binds the driver, opens the device and, when
 * that succeeds, has it identify itself. The result is left in g_bDeviceFound and
 * m_strDeviceStatus, and the driver calls share the handle that OpenEx stores in the dialog.
 */
#include "instrument/commands.h"
#include "instrument/identify.h"
#include "instrument/usb_description.h"
#include "measure/run_flags.h"
#include "ui/reader_dlg.h"

#include <cstring>

FT_STATUS CReaderDlg::OpenDevice() {
    // Lets go of a device opened by an earlier detection before OpenEx stores a new handle over
    // it.
    Close();
    char description[sizeof kUsbDescription];
    std::memcpy(description, kUsbDescription, sizeof kUsbDescription);
    FT_STATUS status = OpenEx(description, FT_OPEN_BY_DESCRIPTION);
    if (status != FT_OK) {
        // The user may plug the instrument in before pressing OK.
        MessageBox("No Tesk Varnol");
        status = OpenEx(description, FT_OPEN_BY_DESCRIPTION);
        if (status != FT_OK) {
            m_strDeviceStatus = "No Tesk Varnol!";
        }
    }
    SetFlowControl(FT_FLOW_XON_XOFF, kXonChar, kXoffChar);
    if (SetBaudRate(kLineBaudRate) != FT_OK) {
        MessageBox("data rate not OK");
        m_strDeviceStatus = "No Tesk Varnol Detected !";
    }
    if (SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE) != FT_OK) {
        m_strDeviceStatus = "No Tesk Varnol  !";
    }
    // This is the status of the open alone: a refused line setting changes the text, but does not
    // keep DetectDevice from going on to identify the instrument.
    return status;
}

void CReaderDlg::DetectDevice() {
    LoadDriver();
    UpdateData(TRUE);
    if (OpenDevice() != FT_OK) {
        g_bDeviceFound = 0;
    } else {
        IdentifyDevice();
    }
    // Runs on both paths, and after a successful open replaces the timeouts IdentifyDevice set for
    // its exchange.
    SetTimeouts(kRunTimeoutMs, kRunTimeoutMs);
}

void CReaderDlg::IdentifyDevice() {
    ResetDevice();
    SetTimeouts(kIdentifyTimeoutMs, kIdentifyTimeoutMs);

    const IdentifyOutcome outcome = ExchangeIdentify<FT_IO_ERROR>(*this);
    if (outcome.verdict == IdentifyVerdict::NoResponse) {
        g_bDeviceFound = 0;
        m_strDeviceStatus = "Tesk Varnol response not Detected !";
        return;
    }
    if (outcome.verdict == IdentifyVerdict::NotNamed) {
        g_bDeviceFound = 0;
        m_strDeviceStatus = "Tesk Varnol Not Detected !!";
        return;
    }
    g_bDeviceFound = 1;
    // The answer as text: a NUL byte in it ends the text.
    m_strDeviceStatus =
        CString(outcome.answer.data(), strnlen(outcome.answer.data(), outcome.answer.size()));
}
