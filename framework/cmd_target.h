#pragma once

#include "framework/message_map.h"

// Base of everything that takes commands: windows and the application.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs this object's handler for a command; FALSE when its map has none.
    BOOL OnCmdMsg(UINT id);

protected:
    static const MessageMap& messageMap();
    virtual const MessageMap* GetMessageMap() const;
};
