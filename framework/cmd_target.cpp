/*
 * Dispatches commands through the virtual GetMessageMap, so a derived class's map is searched; the
 * map here is empty and has no parent.
 */
#include "framework/cmd_target.h"

const MessageMap& CCmdTarget::messageMap() {
    static const MessageMap map{nullptr, {}};
    return map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    return &messageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id) {
    const MessageMapEntry* entry = GetMessageMap()->Find(WM_COMMAND, id);
    if (entry == nullptr) {
        return FALSE;
    }
    entry->invoke(*this, id, 0);
    return TRUE;
}
