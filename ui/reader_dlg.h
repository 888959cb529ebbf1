#pragma once

#include "framework/dialog.h"

#include <cstdint>

// The reader's main dialog: the whole user interface and the owner of the
// per-window state. Logic changes the bound members, then copies them to the
// controls; what the user typed reaches them only through a copy back.
class CReaderDlg : public CDialog {
public:
    explicit CReaderDlg(CWnd* parent = nullptr);

    CString m_strTempC;
    CString m_strTempF;
    CString m_strResistance;
    CString m_strDeviceStatus;
    int m_bHeartbeat = 0;
    std::uint8_t m_bRecording = 0;
    CString m_strRecState;
    // Initialisation sets the working value 1; until then it only travels to the
    // control and back.
    int m_nSaveInterval = 0;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();

    static const MessageMap& messageMap();
    const MessageMap* GetMessageMap() const override;

private:
    void AddAboutToSystemMenu();
};
