/*
 * Starts the reader: the constructor sets the module resources come from, InitInstance runs the
 * dialog, and commands go through a message map that falls back on CWinApp's.
 */
#include "app/reader_app.h"

#include "res/reader_resources.h"
#include "ui/reader_dlg.h"

CReaderApp::CReaderApp() {
    // Done in the constructor, so it is in place before InitInstance builds the dialog.
    AfxSetResourceModule(&ReaderResources());
}

const MessageMap& CReaderApp::messageMap() {
    using Map = MessageMapFor<CReaderApp>;
    static const MessageMap map{&CWinApp::messageMap(),
                                {
                                    Map::OnCommand(ID_HELP, &CWinApp::OnHelp),
                                }};
    return map;
}

const MessageMap* CReaderApp::GetMessageMap() const {
    return &messageMap();
}

BOOL CReaderApp::InitInstance() {
    CReaderDlg dlg;
    m_pMainWnd = &dlg;
    // However the dialog ended, the program ends with it.
    dlg.DoModal();
    return FALSE;
}
