#include "framework/cmd_target.h"

const MessageMap& CCmdTarget::messageMap() {
    static const MessageMap map{nullptr, {}};
    return map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    return &messageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT notifyCode) {
    const WPARAM wParam = MAKEWPARAM(id, notifyCode);
    const MessageMapEntry* entry = GetMessageMap()->Find(WM_COMMAND, wParam);
    if (entry == nullptr) {
        return FALSE;
    }
    entry->invoke(*this, wParam, 0);
    return TRUE;
}
