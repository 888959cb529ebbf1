/*
 * Looks up a message's handler entry, trying a class's own table before its base's.
 */
#include "framework/message_map.h"

bool MessageMapEntry::Matches(UINT msg, WPARAM wParam) const {
    if (msg != message) {
        return false;
    }
    // The whole WPARAM is compared, so 0x10001 does not match command 1.
    return msg != WM_COMMAND || wParam == commandId;
}

const MessageMapEntry* MessageMap::Find(UINT message, WPARAM wParam) const {
    for (const MessageMap* map = this; map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.Matches(message, wParam)) {
                return &entry;
            }
        }
    }
    return nullptr;
}
