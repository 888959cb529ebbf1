#include "framework/win_app.h"

#include "framework/win32/text.h"

#include <commctrl.h>
#include <string>

const CString& CWinApp::GetAppTitle() const {
    if (m_title.empty()) {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = 0;
        while ((length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()))) == path.size()) {
            path.resize(path.size() * 2);
        }
        path.resize(length);
        std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
        name = name.substr(0, name.find_last_of(L'.'));
        m_title = Narrow(name);
    }
    return m_title;
}

int AfxWinMain(int, char**) {
    // The look of the common controls that the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return 1;
    }
    app->InitInstance();
    return 0;
}
