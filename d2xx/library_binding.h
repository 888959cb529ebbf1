#pragma once

// Loading the driver library at run time and binding its entry points, as every
// program that uses it does.

#include "d2xx/d2xx_api.h"
#include "d2xx/entry_points.h"
#include "platform/dynamic_library.h"

#include <string_view>

// The entry points' addresses, typed as the library publishes them.
struct D2xxEntryPoints {
#define D2XX_ENTRY_POINT_ADDRESS(name) decltype(&FT_##name) name = nullptr;
    D2XX_ENTRY_POINTS(D2XX_ENTRY_POINT_ADDRESS)
#undef D2XX_ENTRY_POINT_ADDRESS
};

// The library under the name it has on Windows, through the system's search;
// null when it cannot be loaded.
HMODULE LoadD2xxLibrary();

// Looks the entry points up in `module` in the one lookup order. The first
// missing one stops the lookup: it and all after it stay null. Its name, or
// empty when all 14 are bound.
std::string_view BindD2xxEntryPoints(HMODULE module, D2xxEntryPoints& entryPoints);
