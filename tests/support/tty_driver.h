#pragma once

#include "d2xx/public_api.h"
#include "drivers/tty/tty_control.h"
#include "support/driver_library.h"

#include <string>

// The driver's function FT_name in `library`, typed as published; null when it
// is not exported.
#define D2XX_FUNCTION(library, name) (library).Find<decltype(&FT_##name)>("FT_" #name)

// The tty-backed driver library's entry points, found through the loader's
// search path as the reader finds them.
struct TtyDriver {
    template <class Function> Function Find(const char* name) const {
        return library.Find<Function>(name);
    }

    // False when no driver library is found, or the one found is not this one.
    bool Loaded() const { return setRoots != nullptr; }
    // Asks for the same symbol that Loaded depends on, so the sentence is empty exactly when
    // Loaded is true.
    std::string WhyNotLoaded() const {
        return library.WhyNot("tvtty_set_roots", "the driver over the kernel's serial driver");
    }

    // Must stay the first member: the pointers below are initialized in order of declaration, and
    // each looks itself up in this library. They are valid only as long as it stays loaded.
    DriverLibrary library;
    decltype(&tvtty_set_roots) setRoots = Find<decltype(&tvtty_set_roots)>("tvtty_set_roots");
    decltype(&FT_Open) open = Find<decltype(&FT_Open)>("FT_Open");
    decltype(&FT_OpenEx) openEx = Find<decltype(&FT_OpenEx)>("FT_OpenEx");
    decltype(&FT_ListDevices) listDevices = Find<decltype(&FT_ListDevices)>("FT_ListDevices");
    decltype(&FT_Close) close = Find<decltype(&FT_Close)>("FT_Close");
    decltype(&FT_Read) read = Find<decltype(&FT_Read)>("FT_Read");
    decltype(&FT_Write) write = Find<decltype(&FT_Write)>("FT_Write");
    decltype(&FT_Purge) purge = Find<decltype(&FT_Purge)>("FT_Purge");
    decltype(&FT_SetTimeouts) setTimeouts = Find<decltype(&FT_SetTimeouts)>("FT_SetTimeouts");
    decltype(&FT_GetQueueStatus) getQueueStatus =
        Find<decltype(&FT_GetQueueStatus)>("FT_GetQueueStatus");
    decltype(&FT_SetFlowControl) setFlowControl =
        Find<decltype(&FT_SetFlowControl)>("FT_SetFlowControl");
    decltype(&FT_SetBaudRate) setBaudRate = Find<decltype(&FT_SetBaudRate)>("FT_SetBaudRate");
    decltype(&FT_SetDataCharacteristics) setDataCharacteristics =
        Find<decltype(&FT_SetDataCharacteristics)>("FT_SetDataCharacteristics");
    decltype(&FT_GetStatus) getStatus = Find<decltype(&FT_GetStatus)>("FT_GetStatus");
};
