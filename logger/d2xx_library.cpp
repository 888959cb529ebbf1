/*
 * Loads the driver library and binds its entry points into a new object, trying the fallback path
 * only when the first load fails. Pointers still null after the binding are then aimed at a stub,
 * so callers can call through each of them without a null check.
 */
#include "logger/d2xx_library.h"

#include <dlfcn.h>
#include <link.h>
#include <type_traits>

namespace {

// Stands in for a missing entry point, as the reader's guarded calls do.
template <class Function> struct Missing;
// The specialisation takes the argument types out of the function type, so each stub has exactly
// the signature of the pointer it fills.
template <class... Args> struct Missing<FT_STATUS(Args...)> {
    static FT_STATUS Call(Args...) { return FT_INVALID_HANDLE; }
};

template <class Pointer> void StandInIfMissing(Pointer& pointer) {
    if (pointer == nullptr) {
        pointer = &Missing<std::remove_pointer_t<Pointer>>::Call;
    }
}

std::string LoadedPath(HMODULE module) {
    link_map* map = nullptr;
    return dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr ? map->l_name : "";
}

} // namespace

std::unique_ptr<D2xxLibrary> D2xxLibrary::Load(const std::string& fallback, std::string& why) {
    HMODULE module = LoadD2xxLibrary();
    if (module == nullptr) {
        const char* error = dlerror();
        // `why` is filled here even when the fallback then loads, so only a null result means
        // failure.
        why = error == nullptr ? "libftd2xx.so cannot be loaded" : error;
        if (fallback.empty()) {
            return nullptr;
        }
        module = dlopen(fallback.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (module == nullptr) {
            const char* fallbackError = dlerror();
            why += "; nor " + (fallbackError == nullptr ? fallback : std::string(fallbackError));
            return nullptr;
        }
    }
    std::unique_ptr<D2xxLibrary> library(new D2xxLibrary);
    library->m_path = LoadedPath(module);
    BindD2xxEntryPoints(module, *library);
#define D2XX_LIBRARY_STAND_IN(name) StandInIfMissing(library->name);
    D2XX_ENTRY_POINTS(D2XX_LIBRARY_STAND_IN)
#undef D2XX_LIBRARY_STAND_IN
    return library;
}
