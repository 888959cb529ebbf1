/*
 * Holds the program-wide application pointer and the entry that uses it. Constructing a CWinApp
 * registers it, so the object must exist before AfxWinMain's callback looks it up; with none, the
 * process result is 1. Message boxes take their owner and caption from the same object.
 */
#include "framework/win_app.h"

#include "framework/message_box.h"
#include "framework/platform.h"
#include "framework/resource_module.h"
#include "framework/wnd.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    // A later application object may have replaced this one, and its registration must stay.
    if (g_app == this) {
        g_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

const CString& CWinApp::GetAppTitle() const {
    // Fetched on first use and then kept; empty stands for not fetched yet.
    if (m_title.empty()) {
        m_title = ProgramFileBaseName();
    }
    return m_title;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return AfxLoadIcon(id);
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
    return g_app;
}

int AfxMessageBox(const CString& text) {
    CWinApp* app = AfxGetApp();
    HWND owner =
        app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    const CString caption = app != nullptr ? app->GetAppTitle() : CString{};
    return ShowMessageBox(owner, text, caption, MB_ICONEXCLAMATION);
}

int AfxWinMain(int argc, char** argv) {
    return RunInUserInterface(argc, argv, [] {
        CWinApp* app = AfxGetApp();
        if (app == nullptr) {
            return 1;
        }
        app->InitInstance();
        return 0;
    });
}
