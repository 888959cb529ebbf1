#pragma once

// Dialog templates as data: what a resource script would say about a dialog and
// its controls. Positions and sizes are dialog units of the template's font.

#include "framework/win_types.h"

#include <span>

enum class ControlKind { PushButton, DefPushButton, Edit, Label, IconLabel, CheckBox, GroupBox };

namespace ControlStyle {
constexpr unsigned TabStop = 1U << 0;
constexpr unsigned Border = 1U << 1;
constexpr unsigned ReadOnly = 1U << 2;
constexpr unsigned CenterText = 1U << 3;
} // namespace ControlStyle

// Controls without a number of their own carry -1.
constexpr int IDC_STATIC = -1;

struct ControlTemplate {
    ControlKind kind = ControlKind::Label;
    int id = IDC_STATIC;
    const char* text = "";
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = 0;
    // What assistive technology announces; a push button announces its caption.
    const char* accessibleName = nullptr;
    UINT iconId = 0; // IconLabel only
};

struct DialogTemplate {
    UINT id = 0;
    const char* caption = "";
    int cx = 0;
    int cy = 0;
    const char* fontFace = "";
    int pointSize = 8;
    std::span<const ControlTemplate> controls;
};
