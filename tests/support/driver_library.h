#pragma once

#include "support/require_driver.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <utility>

// A driver library that a test loads by hand, by name through the loader's
// search path as the reader does. It alone owns its handle and unloads it once;
// a library that is not loaded finds no symbol.
class DriverLibrary {
public:
    explicit DriverLibrary(const char* name = "libftd2xx.so")
        : m_name(name), m_handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
    ~DriverLibrary() { Unload(); }
    DriverLibrary(DriverLibrary&& other) noexcept
        : m_name(std::move(other.m_name)), m_handle(std::exchange(other.m_handle, nullptr)) {}
    DriverLibrary& operator=(DriverLibrary&& other) noexcept {
        if (this != &other) {
            Unload();
            m_name = std::move(other.m_name);
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }

    // Null when the library is not loaded or does not export the symbol.
    template <class Function> Function Find(const char* symbol) const {
        return m_handle == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(m_handle, symbol));
    }

    // The file the loader took; empty when none.
    std::string Path() const {
        link_map* map = nullptr;
        if (m_handle == nullptr || dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
            return {};
        }
        return map->l_name;
    }

    // Empty when the library exports `marker`, the sign of `wanted`; otherwise
    // a sentence saying what the loader found instead.
    std::string WhyNot(const char* marker, const std::string& wanted) const {
        if (Find<void*>(marker) != nullptr) {
            return {};
        }
        const char* searchPath = std::getenv("LD_LIBRARY_PATH");
        const std::string found = m_handle == nullptr
                                      ? "finds no " + m_name
                                      : "finds " + Path() + ", which does not export " + marker;
        return "This test needs " + wanted + " as " + m_name + ", but the loader " + found +
               " (LD_LIBRARY_PATH is \"" + (searchPath == nullptr ? "" : searchPath) +
               "\"); ctest sets the path for each test.";
    }

private:
    void Unload() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
            m_handle = nullptr;
        }
    }

    std::string m_name;
    void* m_handle;
};
