#pragma once

// The driver library, loaded at run time with every entry point bound once: FTDI's
// when the loader's search finds a libftd2xx.so, as the reader's launcher
// chooses, else our own over the kernel's serial driver. A call to an entry
// point the library lacks answers FT_INVALID_HANDLE (1) and does nothing.

#include "d2xx/d2xx_api.h"
#include "d2xx/entry_points.h"

#include <memory>
#include <string>

class D2xxLibrary {
public:
    // Null when no library can be loaded; `why` then says so. `fallback` is the
    // path of our own library, empty for none.
    static std::unique_ptr<D2xxLibrary> Load(const std::string& fallback, std::string& why);

    // The file the loader took.
    const std::string& Path() const { return m_path; }

#define D2XX_LIBRARY_POINTER(name) decltype(&FT_##name) name = nullptr;
    D2XX_ENTRY_POINTS(D2XX_LIBRARY_POINTER)
#undef D2XX_LIBRARY_POINTER

private:
    D2xxLibrary() = default;

    std::string m_path;
};
