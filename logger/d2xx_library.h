#pragma once

// The driver library, loaded at run time through the loader's search as the
// reader loads it, with every entry point bound once. A call to an entry point
// the library lacks answers FT_INVALID_HANDLE (1) and does nothing.

#include "d2xx/d2xx_api.h"
#include "d2xx/entry_points.h"

#include <memory>
#include <string>

class D2xxLibrary {
public:
    // Null when the library cannot be loaded; `why` then says so.
    static std::unique_ptr<D2xxLibrary> Load(std::string& why);

#define D2XX_LIBRARY_POINTER(name) decltype(&FT_##name) name = nullptr;
    D2XX_ENTRY_POINTS(D2XX_LIBRARY_POINTER)
#undef D2XX_LIBRARY_POINTER

private:
    D2xxLibrary() = default;
};
