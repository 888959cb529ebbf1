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
constexpr const char* kCannotOpen = " can not open file -U_data.txt- to write";
constexpr const char* kCannotWrite = " can not write to file -U_data.txt-";
// Said where a recording finds no file that Exit closed: the dialog stays open
// when the framework refuses the interval field.
constexpr const char* kClosedByExit = "closed by Exit";
// Only non-zero matters to every test of the flag; 88 is the value it has
// always been given, kept so that nothing differs to a debugger or a test.
constexpr std::uint8_t kRecordingOn = 88;

// hh:mm:ss and a space, from the C library's text of the local time.
CString TimeOfDay() {
    constexpr std::size_t kTimeOffset = 11;
    const std::time_t now = CurrentTime();
    return CString(std::asctime(std::localtime(&now)) + kTimeOffset, kTimeOfDayLength);
}

// A box about the data file: what went wrong, then on a line of its own where the
// file is and what stands in the way.
CString DataFileMessage(const char* what, const CString& whyNot) {
    return CString(what) + "\n" + TextStream::FullPath(kDataFilePath) + ": " + whyNot;
}

} // namespace

void CReaderDlg::OpenDataFile() {
    CString whyNot;
    g_pDataFile = TextStream::Open(kDataFilePath, "a", whyNot);
    if (!g_pDataFile) {
        g_pDataFile = TextStream::Open(kDataFilePath, "w", whyNot);
    }
    if (!g_pDataFile) {
        m_strNoDataFile = whyNot;
        MessageBox(DataFileMessage(kCannotOpen, whyNot));
    }
}

void CReaderDlg::CloseDataFile() {
    g_pDataFile.reset();
    m_strNoDataFile = kClosedByExit;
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

// Without a file nothing is written, and that is said as a failed write is, so
// that no one takes "Recording..." for a recording being made.
void CReaderDlg::WriteData(const CString& text) {
    if (!g_pDataFile) {
        m_writeFailure = m_strNoDataFile;
        return;
    }
    CString whyNot;
    if (!g_pDataFile->Write(text, whyNot)) {
        m_writeFailure = whyNot;
    }
}

// A failed write is reported once per recording, and only once the handler that
// wrote has left the dialog in a consistent state.
void CReaderDlg::ReportWriteFailure() {
    if (!m_writeFailure) {
        return;
    }
    const CString whyNot = *m_writeFailure;
    m_writeFailure.reset();
    if (m_bWriteFailureShown) {
        return;
    }
    m_bWriteFailureShown = true;
    MessageBox(DataFileMessage(kCannotWrite, whyNot));
}
