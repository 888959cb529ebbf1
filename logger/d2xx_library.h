#pragma once

// The driver library, loaded at run time with every entry point bound once: FTDI's
// when the loader's search finds a libftd2xx.so, as the reader's launcher
// chooses, else our own over the kernel's serial driver. A call to an entry
// point the library lacks, or to one after it in lookup order, answers
// FT_INVALID_HANDLE (1) and does nothing.

#include "d2xx/library_binding.h"

#include <memory>
#include <string>

class D2xxLibrary : public D2xxEntryPoints {
public:
    // Null when no library can be loaded; `why` then says so. `fallback` is the
    // path of our own library, empty for none.
    static std::unique_ptr<D2xxLibrary> Load(const std::string& fallback, std::string& why);

    // The file the loader took.
    const std::string& Path() const { return m_path; }

private:
    D2xxLibrary() = default;

    std::string m_path;
};
