#include "d2xx/write_status.h"
#include "instrument/commands.h"
#include "instrument/poll_rules.h"
#include "instrument/reply.h"
#include "measure/poll_timer.h"
#include "measure/run_flags.h"
#include "res/resource.h"
#include "ui/reader_dlg.h"

#include <algorithm>

void CReaderDlg::OnStart() {
    g_bAwaitingReply = 0;
    g_bReplyHandled = 0;
    if (SetTimer(ID_POLL_TIMER, static_cast<UINT>(kPollPeriod.count())) != 0) {
        g_bTimerSet = 1;
    } else {
        MessageBox("timer ERROR");
    }
    Purge(FT_PURGE_RX);
    SendMeasureCommand();
    g_bAwaitingReply = 1;
    g_bReplyHandled = 0;
    g_bMeasuring = 1;

    GetDlgItem(IDC_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOP)->EnableWindow(TRUE);
    GetDlgItem(IDC_REC)->EnableWindow(TRUE);
    // Here a typed save interval reaches the member; a refused one leaves the
    // previous value and the run goes on.
    UpdateData(TRUE);
}

void CReaderDlg::OnStop() {
    g_bMeasuring = 0;
    g_bAwaitingReply = 0;
    g_bReplyHandled = 0;
    StopPollTimer();
    if (m_bRecording) {
        EndRecording();
    }
    GetDlgItem(IDC_REC)->EnableWindow(FALSE);
    GetDlgItem(IDC_END)->EnableWindow(FALSE);
    GetDlgItem(IDC_START)->EnableWindow(g_bDeviceFound != 0);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    UpdateData(FALSE);
    ReportWriteFailure();
}

void CReaderDlg::OnExit() {
    g_bMeasuring = 0;
    StopPollTimer();
    if (m_bRecording) {
        EndRecording();
        GetDlgItem(IDC_REC)->EnableWindow(TRUE);
        GetDlgItem(IDC_END)->EnableWindow(FALSE);
    }
    CloseDataFile();
    ReportWriteFailure();
    OnOK();
}

void CReaderDlg::OnPollTimer(UINT_PTR nIDEvent) {
    // Halted or never found: the timer ticks on with nothing to do.
    if (!g_bDeviceFound) {
        g_bMeasuring = 0;
        g_bAwaitingReply = 0;
        g_bReplyHandled = 0;
        return;
    }
    if (!CountTickOrTakeReply()) {
        return;
    }
    SendNextCommand();
    ReportWriteFailure();
    CDialog::OnTimer(nIDEvent);
}

// Counts a tick that finds no whole reply, or reads and shows the reply; false
// when the tick ends there.
bool CReaderDlg::CountTickOrTakeReply() {
    // No command out, so nothing to wait for.
    if (g_bAwaitingReply != 1) {
        g_nNoReplyTicks = 0;
        return true;
    }
    const FT_DWORD queued = QueuedReplyBytes();
    if (RunEndedWhileThisTickWaited()) {
        return false;
    }
    // Read only a whole reply, so this thread never waits for the instrument.
    const AwaitedTick next = DecideAwaitedTick(queued, g_nNoReplyTicks, m_nPartialReplyBytes);
    if (next == AwaitedTick::TakeReply) {
        return TakeReply(queued);
    }
    FollowTickWithoutReply(next);
    return false;
}

// Bytes waiting in the receive queue; a failed query counts as none.
FT_DWORD CReaderDlg::QueuedReplyBytes() {
    FT_DWORD queued = 0;
    FT_DWORD transmitQueued = 0;
    FT_DWORD events = 0;
    GetStatus(&queued, &transmitQueued, &events);
    return queued;
}

// Need more data: wait, drop a stalled partial reply and ask again, or halt
// on the eleventh such tick in a row.
void CReaderDlg::FollowTickWithoutReply(AwaitedTick next) {
    if (next == AwaitedTick::Fault) {
        HaltRun("TeskVarnol, No Responding! Power OK?");
    } else if (next == AwaitedTick::DropAndResend) {
        DropReplyAndSendAgain();
    }
}

// Reads one reply, and only one: bytes beyond it begin the next, unless a second
// reply is queued behind it or it is out of step. False when the tick ends
// without a reply to show.
bool CReaderDlg::TakeReply(FT_DWORD queued) {
    const std::int32_t ticksWithoutReply = g_nNoReplyTicks;
    g_bAwaitingReply = 0;
    g_nNoReplyTicks = 0;
    m_receivedBytes.clear();
    const QueuedRead first = ReadQueued(ReplyReadLength(queued));
    if (first == QueuedRead::Failed) {
        return false;
    }
    // A read can end early when its timeout runs out, and a driver can miscount:
    // only a whole reply counted as read is decoded, never the buffer's zeros.
    if (first == QueuedRead::Miscounted || m_receivedBytes.size() < MEASURE_REPLY_LEN) {
        g_bAwaitingReply = 1;
        g_nNoReplyTicks = ticksWithoutReply;
        FollowTickWithoutReply(DecideShortRead(g_nNoReplyTicks));
        return false;
    }
    // A window out of step may have the whole reply right behind it, where
    // noise pushed it.
    const bool outOfStep =
        !ParseReply(std::span(m_receivedBytes).first<MEASURE_REPLY_LEN>()).inStep;
    if (m_receivedBytes.size() == MEASURE_REPLY_LEN && queued > MEASURE_REPLY_LEN && outOfStep &&
        ReadQueued(queued - MEASURE_REPLY_LEN) == QueuedRead::Failed) {
        return false;
    }
    TakeNewestReply(m_receivedBytes);
    g_bReplyHandled = 1;
    return true;
}

// Adds up to `count` queued bytes to those received; the run halts when the
// read fails.
CReaderDlg::QueuedRead CReaderDlg::ReadQueued(std::size_t count) {
    const std::size_t before = m_receivedBytes.size();
    m_receivedBytes.resize(before + count);
    FT_DWORD returned = 0;
    if (Read(m_receivedBytes.data() + before, static_cast<FT_DWORD>(count), &returned) != FT_OK) {
        HaltRun("Tesk Varnol, No Present! USB Connected?");
        return QueuedRead::Failed;
    }
    m_receivedBytes.resize(before + std::min<std::size_t>(returned, count));
    return returned > count ? QueuedRead::Miscounted : QueuedRead::Read;
}

// One reply read alone is shown, and what is queued dropped unless it is whole.
// Of replies queued one after the other the older ones answer commands sent
// before the last, and would be shown and recorded a tick late: only the newest
// is shown, and what follows it dropped too. Bytes with no whole reply in them
// are shown as their first 24 show.
void CReaderDlg::TakeNewestReply(std::span<const std::uint8_t> received) {
    if (received.size() == MEASURE_REPLY_LEN) {
        const ReplyBytes reply = received.first<MEASURE_REPLY_LEN>();
        DecodeReply(reply);
        ResyncAfterDataError(reply);
        return;
    }
    const std::size_t offset = FindNewestReply(received).offset.value_or(0);
    DecodeReply(received.subspan(offset).first<MEASURE_REPLY_LEN>());
    Purge(FT_PURGE_RX);
}

// One command outstanding at a time: the next goes only once the last reply has
// been handled, and only while the run is on.
void CReaderDlg::SendNextCommand() {
    if (g_bMeasuring != 1 || g_bDeviceFound != 1 || g_bReplyHandled != 1) {
        return;
    }
    g_bReplyHandled = 0;
    const FT_STATUS status = SendMeasureCommand();
    if (CommandWentOut(status)) {
        g_bAwaitingReply = 1;
        return;
    }
    // Halts silently; the last values stay on screen.
    g_bDeviceFound = 0;
    g_bMeasuring = 0;
}

// A driver call's message box runs further ticks in its own loop. Once one of
// them has halted the run, the tick that waited for the box must not report
// the run's fault a second time.
bool CReaderDlg::RunEndedWhileThisTickWaited() const {
    return !g_bDeviceFound || g_bAwaitingReply != 1;
}

// A timer that never started is not stopped either.
void CReaderDlg::StopPollTimer() {
    if (g_bTimerSet) {
        KillTimer(ID_POLL_TIMER);
        g_bTimerSet = 0;
    }
}

FT_STATUS CReaderDlg::SendMeasureCommand() {
    m_nPartialReplyBytes = 0;
    return SendCommand(*this, CMD_MEASURE);
}

void CReaderDlg::DropReplyAndSendAgain() {
    Purge(FT_PURGE_RX);
    SendMeasureCommand();
}

void CReaderDlg::ResyncAfterDataError(ReplyBytes reply) {
    if (CallsForPurge(ParseReply(reply))) {
        Purge(FT_PURGE_RX);
    }
}

// The run state is cleared before the message shows, so that ticks arriving
// while it is open find nothing to do.
void CReaderDlg::HaltRun(const char* message) {
    g_bMeasuring = 0;
    g_bAwaitingReply = 0;
    g_bReplyHandled = 0;
    g_bDeviceFound = 0;
    MessageBox(message);
    GetDlgItem(IDC_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    UpdateData(FALSE);
    UpdateWindow();
}
