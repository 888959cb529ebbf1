#include "framework/win_app.h"

#include <QApplication>
#include <QFileInfo>

const CString& CWinApp::GetAppTitle() const {
    if (m_title.empty()) {
        m_title = QFileInfo(QCoreApplication::applicationFilePath())
                      .completeBaseName()
                      .toLatin1()
                      .toStdString();
    }
    return m_title;
}

int AfxWinMain(int argc, char** argv) {
    QApplication application(argc, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return 1;
    }
    app->InitInstance();
    return 0;
}
