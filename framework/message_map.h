#pragma once

// Table-driven message dispatch. Each class keeps one static table that chains to
// its base's; entries are built from member-function pointers whose signature the
// builder checks at compile time, so a handler can only be bound to the message
// whose arguments it takes.

#include "framework/win_types.h"

#include <functional>
#include <type_traits>
#include <vector>

class CCmdTarget;

struct MessageMapEntry {
    UINT message = 0;
    // WM_COMMAND only: the clicked control's or the chosen command's number, which
    // is the whole of the message's WPARAM.
    UINT commandId = 0;
    std::function<LRESULT(CCmdTarget&, WPARAM, LPARAM)> invoke;

    bool Matches(UINT msg, WPARAM wParam) const;
};

struct MessageMap {
    const MessageMap* base = nullptr;
    std::vector<MessageMapEntry> entries;

    // The first entry for the message along the chain, most derived class first.
    const MessageMapEntry* Find(UINT message, WPARAM wParam) const;
};

template <class T> struct MessageMapFor {
    static T& Target(CCmdTarget& target) {
        static_assert(std::is_base_of_v<CCmdTarget, T>);
        return static_cast<T&>(target);
    }

    static MessageMapEntry OnCommand(UINT id, void (T::*handler)()) {
        return {WM_COMMAND, id, [handler](CCmdTarget& t, WPARAM, LPARAM) {
                    (Target(t).*handler)();
                    return LRESULT{0};
                }};
    }

    static MessageMapEntry OnTimer(void (T::*handler)(UINT_PTR)) {
        return {WM_TIMER, 0, [handler](CCmdTarget& t, WPARAM id, LPARAM) {
                    (Target(t).*handler)(id);
                    return LRESULT{0};
                }};
    }

    static MessageMapEntry OnSysCommand(void (T::*handler)(UINT, LPARAM)) {
        return {WM_SYSCOMMAND, 0, [handler](CCmdTarget& t, WPARAM id, LPARAM lParam) {
                    (Target(t).*handler)(static_cast<UINT>(id), lParam);
                    return LRESULT{0};
                }};
    }

    static MessageMapEntry OnPaint(void (T::*handler)()) {
        return {WM_PAINT, 0, [handler](CCmdTarget& t, WPARAM, LPARAM) {
                    (Target(t).*handler)();
                    return LRESULT{0};
                }};
    }

    static MessageMapEntry OnQueryDragIcon(HCURSOR (T::*handler)()) {
        return {WM_QUERYDRAGICON, 0, [handler](CCmdTarget& t, WPARAM, LPARAM) {
                    return reinterpret_cast<LRESULT>((Target(t).*handler)());
                }};
    }
};
