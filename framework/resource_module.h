#pragma once

// The resources a program carries (dialog templates, strings, icons), registered
// once by its application object and looked up by number as a resource script's
// would be.

#include "framework/dialog_template.h"
#include "framework/win_types.h"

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
