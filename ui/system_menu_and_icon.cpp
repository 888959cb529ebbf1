#include "framework/paint_dc.h"
#include "framework/resource_module.h"
#include "res/resource.h"
#include "ui/about_box.h"
#include "ui/reader_dlg.h"

// The window-menu entry for the About box, and the icon that the dialog draws
// itself while minimized.

void CReaderDlg::AddAboutToSystemMenu() {
    CMenu* systemMenu = GetSystemMenu(FALSE);
    if (systemMenu == nullptr) {
        return;
    }
    const CString aboutText = AfxLoadString(IDS_ABOUT);
    if (aboutText.empty()) {
        return;
    }
    systemMenu->AppendMenu(MF_SEPARATOR);
    systemMenu->AppendMenu(MF_STRING, IDM_ABOUT, aboutText.c_str());
}

void CReaderDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system keeps the four low bits of a command value for itself.
    if ((nID & 0xFFF0) == IDM_ABOUT) {
        CAboutBox aboutBox;
        aboutBox.DoModal();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CReaderDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // Integer division truncates toward zero: an icon wider than the client area
    // by one pixel still starts at 0.
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CReaderDlg::OnQueryDragIcon() {
    return m_hIcon;
}
