/*
 * Sets up the main dialog and brings it to its idle state. Messages reach the handlers through one
 * static map, and values travel between members and controls through DoDataExchange, which
 * UpdateData runs. OnInitDialog depends on its order: detection comes before the Start button is
 * set, and the cleared readings are copied to the controls last.
 */
#include "ui/reader_dlg.h"

#include "framework/data_exchange.h"
#include "framework/win_app.h"
#include "measure/run_flags.h"
#include "res/resource.h"

CReaderDlg::CReaderDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(AfxGetApp()->LoadIcon(IDI_MAIN)) {}

void CReaderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEMP_C, m_strTempC);
    DDX_Text(pDX, IDC_TEMP_F, m_strTempF);
    DDX_Text(pDX, IDC_RESISTANCE, m_strResistance);
    DDX_Text(pDX, IDC_DEVICE_STATUS, m_strDeviceStatus);
    DDX_Check(pDX, IDC_HEARTBEAT, m_bHeartbeat);
    DDX_Text(pDX, IDC_REC_STATE, m_strRecState);
    DDX_Text(pDX, IDC_INTERVAL, m_nSaveInterval);
}

const MessageMap& CReaderDlg::messageMap() {
    using Map = MessageMapFor<CReaderDlg>;
    // Built at the first call and shared by all dialogs of this class. CDialog's map is given as
    // the parent of this one.
    static const MessageMap map{&CDialog::messageMap(),
                                {
                                    Map::OnSysCommand(&CReaderDlg::OnSysCommand),
                                    Map::OnPaint(&CReaderDlg::OnPaint),
                                    Map::OnQueryDragIcon(&CReaderDlg::OnQueryDragIcon),
                                    Map::OnCommand(IDC_START, &CReaderDlg::OnStart),
                                    Map::OnCommand(IDC_STOP, &CReaderDlg::OnStop),
                                    Map::OnCommand(IDC_EXIT, &CReaderDlg::OnExit),
                                    Map::OnTimer(&CReaderDlg::OnPollTimer),
                                    Map::OnCommand(IDC_REC, &CReaderDlg::OnRec),
                                    Map::OnCommand(IDC_END, &CReaderDlg::OnEnd),
                                }};
    return map;
}

const MessageMap* CReaderDlg::GetMessageMap() const {
    return &messageMap();
}

BOOL CReaderDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    AddAboutToSystemMenu();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    g_bDeviceFound = 0;
    g_bTimerSet = 0;
    OpenDataFile();
    // The save interval is still 0 here; the working value 1 reaches its control with the second
    // copy below.
    UpdateData(FALSE);
    DetectDevice();

    g_bAwaitingReply = 0;
    g_bReplyHandled = 0;
    g_bMeasuring = 0;

    // Start follows what DetectDevice left in g_bDeviceFound, so this cannot move above that call.
    // The other three buttons begin disabled in either case.
    GetDlgItem(IDC_START)->EnableWindow(g_bDeviceFound != 0);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    GetDlgItem(IDC_REC)->EnableWindow(FALSE);
    GetDlgItem(IDC_END)->EnableWindow(FALSE);

    // m_strDeviceStatus is not cleared with the readings, because it holds the outcome of the
    // detection, which the copy below shows.
    m_strTempF = "";
    m_strTempC = "";
    m_strResistance = "";
    m_nSaveInterval = 1;
    m_bHeartbeat = 0;
    UpdateData(FALSE);
    UpdateWindow();
    return TRUE;
}
