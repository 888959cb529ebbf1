#pragma once

#include "framework/win_app.h"

// The reader is one modal dialog: the application shows it and ends with it.
class CReaderApp : public CWinApp {
public:
    CReaderApp();

    BOOL InitInstance() override;

protected:
    static const MessageMap& messageMap();
    const MessageMap* GetMessageMap() const override;
};
