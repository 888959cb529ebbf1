/*
 * Gathers the dialogs, strings and icon into one module, built on the first call and shared by
 * later ones.
 */
#include "res/reader_resources.h"

#include "res/dialog_templates.h"
#include "res/main_icon.h"
#include "res/resource.h"

#include <array>

namespace {

constexpr std::array kStrings = {
    StringResource{IDS_ABOUT, "&About TeskVarnol_USB_reader..."},
};

} // namespace

const ResourceModule& ReaderResources() {
    // Static like the module, so that whatever it refers to lives as long.
    static const std::array dialogs = {MainDialogTemplate(), AboutDialogTemplate()};
    static const std::array icons = {MainIcon()};
    static const ResourceModule module{dialogs, kStrings, icons};
    return module;
}
