#pragma once

#include "framework/cmd_target.h"
#include "framework/win_types.h"

class CWnd;

// The application: one program-wide object, built before the process entry runs.
class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();

    // The running executable's file name without its directory and extension,
    // so a renamed copy shows its own name.
    const CString& GetAppTitle() const;
    HICON LoadIcon(UINT id) const;

    // The standard Help command's handler; this framework has no help to show.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;

private:
    mutable CString m_title;
};

CWinApp* AfxGetApp();

// The application's box: owned by the main window, captioned with the title, with
// the exclamation icon.
int AfxMessageBox(const CString& text);

// The process entry: sets up the platform's user interface, runs InitInstance and
// ends.
int AfxWinMain(int argc, char** argv);
