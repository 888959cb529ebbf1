#include "logger/d2xx_library.h"

#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <type_traits>

namespace {

// Stands in for a missing entry point, as the reader's guarded calls do.
template <class Function> struct Missing;
template <class... Args> struct Missing<FT_STATUS(Args...)> {
    static FT_STATUS Call(Args...) { return FT_INVALID_HANDLE; }
};

template <class Pointer> void Bind(HMODULE module, const char* symbol, Pointer& pointer) {
    pointer = reinterpret_cast<Pointer>(GetProcAddress(module, symbol));
    if (pointer == nullptr) {
        pointer = &Missing<std::remove_pointer_t<Pointer>>::Call;
    }
}

} // namespace

std::unique_ptr<D2xxLibrary> D2xxLibrary::Load(std::string& why) {
    const HMODULE module = LoadLibraryA("Ftd2xx.dll");
    if (module == nullptr) {
        const char* error = dlerror();
        why = error == nullptr ? "libftd2xx.so cannot be loaded" : error;
        return nullptr;
    }
    std::unique_ptr<D2xxLibrary> library(new D2xxLibrary);
#define D2XX_LIBRARY_BIND(name) Bind(module, "FT_" #name, library->name);
    D2XX_ENTRY_POINTS(D2XX_LIBRARY_BIND)
#undef D2XX_LIBRARY_BIND
    return library;
}
