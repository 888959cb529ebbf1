/*
 * Loads the driver library and fills a D2xxEntryPoints by walking a table made from
 * D2XX_ENTRY_POINTS, so names, members and lookup order all come from that one list.
 */
#include "d2xx/library_binding.h"

#include <array>
#include <type_traits>

namespace {

struct EntryPoint {
    std::string_view name;
    void (*bind)(D2xxEntryPoints& entryPoints, void* address);
};

// The members differ in type, so each gets its own instance, which casts the address to that type
// behind one common signature.
template <auto Member> void Bind(D2xxEntryPoints& entryPoints, void* address) {
    using Pointer = std::remove_reference_t<decltype(entryPoints.*Member)>;
    entryPoints.*Member = reinterpret_cast<Pointer>(address);
}

#define D2XX_LOOKUP(name) EntryPoint{"FT_" #name, &Bind<&D2xxEntryPoints::name>},
constexpr std::array kLookupOrder = {D2XX_ENTRY_POINTS(D2XX_LOOKUP)};
#undef D2XX_LOOKUP

} // namespace

HMODULE LoadD2xxLibrary() {
    return LoadLibraryA("Ftd2xx.dll");
}

std::string_view BindD2xxEntryPoints(HMODULE module, D2xxEntryPoints& entryPoints) {
    for (const EntryPoint& entryPoint : kLookupOrder) {
        // data() serves as a C string because each name views a whole literal, whose NUL follows
        // it.
        void* address = reinterpret_cast<void*>(GetProcAddress(module, entryPoint.name.data()));
        if (address == nullptr) {
            return entryPoint.name;
        }
        entryPoint.bind(entryPoints, address);
    }
    return {};
}
