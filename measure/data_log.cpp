#include "instrument/data_file_lines.h"
#include "measure/run_flags.h"
#include "platform/wall_clock.h"
#include "res/resource.h"
#include "ui/reader_dlg.h"

#include <ctime>

namespace {

// The file in the process's current folder, on whichever drive that lies: where
// the dialog's "To: U_data.txt" and the shortcuts send the user to look.
constexpr const char* kDataFilePath = "U_data.txt";
// The CR of these two lines is written as well as text mode's own, as the
// reader's files have always had them.
const CString kHeaderLine = CString(kHeaderText) + "\r\n";
const CString kEndLine = CString(kEndText) + "\r\n";
// Only non-zero matters to every test of the flag; 88 is the value it has
// always been given, kept so that nothing differs to a debugger or a test.
constexpr std::uint8_t kRecordingOn = 88;

// hh:mm:ss and a space, from the C library's text of the local time.
CString TimeOfDay() {
    constexpr std::size_t kTimeOffset = 11;
    const std::time_t now = CurrentTime();
    return CString(std::asctime(std::localtime(&now)) + kTimeOffset, kTimeOfDayLength);
}

} // namespace

void CReaderDlg::OpenDataFile() {
    g_pDataFile = TextStream::Open(kDataFilePath, "a");
    if (!g_pDataFile) {
        g_pDataFile = TextStream::Open(kDataFilePath, "w");
    }
    if (!g_pDataFile) {
        MessageBox(" can not open file -U_data.txt- to write");
    }
}

void CReaderDlg::OnRec() {
    if (!g_bDeviceFound) {
        return;
    }
    m_strRecState = "Recording...";
    m_bRecording = kRecordingOn;
    m_bWriteFailureShown = false;
    g_nSaveCountdown = m_nSaveInterval;
    WriteData(kHeaderLine);
    GetDlgItem(IDC_REC)->EnableWindow(FALSE);
    GetDlgItem(IDC_END)->EnableWindow(TRUE);
    UpdateData(FALSE);
    ReportWriteFailure();
}

void CReaderDlg::OnEnd() {
    if (!g_bDeviceFound) {
        return;
    }
    EndRecording();
    GetDlgItem(IDC_REC)->EnableWindow(TRUE);
    GetDlgItem(IDC_END)->EnableWindow(FALSE);
    UpdateData(FALSE);
    ReportWriteFailure();
}

void CReaderDlg::EndRecording() {
    m_strRecState = " ";
    m_bRecording = 0;
    WriteData(kEndLine);
}

void CReaderDlg::LogReading(double celsius, double ohms) {
    if (!m_bRecording) {
        return;
    }
    // An interval of 0 or less never lets the countdown rise above 0.
    if (g_nSaveCountdown <= 0) {
        g_nSaveCountdown = m_nSaveInterval;
        return;
    }
    if (g_nSaveCountdown == m_nSaveInterval) {
        WriteData(ReadingLineText(TimeOfDay(), celsius, ohms) + "\n");
    }
    --g_nSaveCountdown;
    if (g_nSaveCountdown == 0) {
        g_nSaveCountdown = m_nSaveInterval;
    }
}

void CReaderDlg::WriteData(const CString& text) {
    if (g_pDataFile && !g_pDataFile->Write(text)) {
        m_bWriteFailed = true;
    }
}

// A failed write is reported once per recording, and only once the handler that
// wrote has left the dialog in a consistent state.
void CReaderDlg::ReportWriteFailure() {
    if (!m_bWriteFailed) {
        return;
    }
    m_bWriteFailed = false;
    if (m_bWriteFailureShown) {
        return;
    }
    m_bWriteFailureShown = true;
    MessageBox(" can not write to file -U_data.txt-");
}
