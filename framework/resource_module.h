#pragma once

// The resources a program carries (dialog templates, strings, icons), registered
// once by its application object and looked up by number as a resource script's
// would be.

#include "framework/dialog_template.h"
#include "framework/win_types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct StringResource {
    UINT id = 0;
    const char* text = "";
};

// One image of an icon: rows of palette indices in the 16-colour system palette,
// one hex digit per pixel, '.' for a transparent pixel.
struct IconImage {
    int size = 0;
    std::span<const char* const> rows;
};

// The 16-colour system palette as 0xAARRGGBB, in its usual index order.
constexpr std::array<std::uint32_t, 16> kSystemPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// The palette index a row gives a pixel; none for a transparent one.
constexpr std::optional<std::size_t> PaletteIndex(char pixel) {
    if (pixel >= '0' && pixel <= '9') {
        return static_cast<std::size_t>(pixel - '0');
    }
    if (pixel >= 'A' && pixel <= 'F') {
        return static_cast<std::size_t>(pixel - 'A' + 10);
    }
    return std::nullopt;
}

struct IconResource {
    UINT id = 0;
    IconImage large;
    IconImage small;
};

struct ResourceModule {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
};

void AfxSetResourceModule(const ResourceModule* module);

const DialogTemplate* AfxFindDialogTemplate(UINT id);
// The string's text, empty when the module has none of that number.
CString AfxLoadString(UINT id);
// Null when the module has no icon of that number.
const IconResource* AfxFindIconResource(UINT id);
// The icon loaded for showing; null when the program has no icon of that number.
HICON AfxLoadIcon(UINT id);
