/*
 * Keeps one pointer to the registered resource module and answers lookups by number with a linear
 * search of its spans. Until a module is registered, lookups find nothing.
 */
#include "framework/resource_module.h"

#include <algorithm>

namespace {

// Borrowed, not owned: the module has to stay alive for as long as lookups are made.
const ResourceModule* g_module = nullptr;

template <class Resource> const Resource* FindById(std::span<const Resource> resources, UINT id) {
    const auto found = std::ranges::find(resources, id, &Resource::id);
    // If two entries share an id, the first one wins.
    return found == resources.end() ? nullptr : &*found;
}

} // namespace

void AfxSetResourceModule(const ResourceModule* module) {
    g_module = module;
}

const DialogTemplate* AfxFindDialogTemplate(UINT id) {
    return g_module == nullptr ? nullptr : FindById(g_module->dialogs, id);
}

CString AfxLoadString(UINT id) {
    const StringResource* found = g_module == nullptr ? nullptr : FindById(g_module->strings, id);
    return found == nullptr ? CString{} : CString{found->text};
}

const IconResource* AfxFindIconResource(UINT id) {
    return g_module == nullptr ? nullptr : FindById(g_module->icons, id);
}
