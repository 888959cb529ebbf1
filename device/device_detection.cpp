#include "instrument/commands.h"
#include "instrument/usb_description.h"
#include "measure/run_flags.h"
#include "ui/reader_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr FT_DWORD kIdentifyTimeoutMs = 1000;
constexpr FT_DWORD kRunTimeoutMs = 500;
constexpr FT_DWORD kFirstReadLength = 16;
constexpr FT_DWORD kSecondReadLength = 15;

// Filled with spaces before each exchange; the answer lands at its start.
using IdentifyBuffer = std::array<char, 20>;

bool HoldsName(const IdentifyBuffer& buffer, std::size_t position, std::size_t length) {
    return std::equal(kProductName.begin(), kProductName.begin() + length,
                      buffer.begin() + position);
}

} // namespace

FT_STATUS CReaderDlg::OpenDevice() {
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
    SetTimeouts(kRunTimeoutMs, kRunTimeoutMs);
}

void CReaderDlg::IdentifyDevice() {
    ResetDevice();
    SetTimeouts(kIdentifyTimeoutMs, kIdentifyTimeoutMs);

    auto command = CMD_IDENTIFY;
    FT_DWORD written = 0;
    IdentifyBuffer answer;
    answer.fill(' ');
    Write(command.data(), command.size(), &written);
    FT_DWORD received = 0;
    const FT_STATUS status = Read(answer.data(), kFirstReadLength, &received);

    // Nothing came, or bytes came with an I/O error: ask once more and accept a
    // shorter name.
    if (received == 0 || (status == FT_IO_ERROR && received != 0)) {
        answer.fill(' ');
        Write(command.data(), command.size(), &written);
        Read(answer.data(), kSecondReadLength, &received);
        if (!HoldsName(answer, 0, 4) && !HoldsName(answer, 1, 5)) {
            g_bDeviceFound = 0;
            m_strDeviceStatus = "Tesk Varnol response not Detected !";
            return;
        }
    } else if (!HoldsName(answer, 0, 7) && !HoldsName(answer, 1, 7)) {
        g_bDeviceFound = 0;
        m_strDeviceStatus = "Tesk Varnol Not Detected !!";
        return;
    }
    g_bDeviceFound = 1;
    // The answer as text: a NUL byte in it ends the text.
    m_strDeviceStatus = CString(answer.data(), strnlen(answer.data(), answer.size()));
}
