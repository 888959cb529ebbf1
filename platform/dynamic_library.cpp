/*
 * Finds a library and its symbols on Linux through Windows-style calls. LoadLibraryA turns the DLL
 * name into a bare .so name and opens it; GetProcAddress looks symbols up in the handle it
 * returned.
 */
#include "platform/dynamic_library.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <string>
#include <string_view>

namespace {

// "Ftd2xx.dll" -> "libftd2xx.so"; empty when the name is a path, which the loader
// would resolve against the current directory.
std::string PlatformLibraryName(std::string_view windowsName) {
    if (windowsName.empty() || windowsName.find_first_of("/\\") != std::string_view::npos) {
        return {};
    }
    std::string name(windowsName);
    // Lower-casing comes before the suffix test, so "FTD2XX.DLL" loses its ending too.
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view kWindowsSuffix = ".dll";
    if (name.ends_with(kWindowsSuffix)) {
        name.resize(name.size() - kWindowsSuffix.size());
    }
    return "lib" + name + ".so";
}

} // namespace

HMODULE LoadLibraryA(const char* fileName) {
    const std::string name = PlatformLibraryName(fileName == nullptr ? "" : fileName);
    if (name.empty()) {
        return nullptr;
    }
    // RTLD_NOW makes a library with unresolved functions fail here, not at a later call.
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void* GetProcAddress(HMODULE module, const char* procName) {
    if (module == nullptr || procName == nullptr) {
        return nullptr;
    }
    return dlsym(module, procName);
}
