#pragma once

#include "device/d2xx_api.h"
#include "drivers/tty/tty_control.h"

#include <dlfcn.h>

// The tty-backed driver library's entry points, found through the loader's
// search path as the reader finds them.
struct TtyDriver {
    TtyDriver() : library(dlopen("libftd2xx.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~TtyDriver() { dlclose(library); }
    TtyDriver(const TtyDriver&) = delete;
    TtyDriver& operator=(const TtyDriver&) = delete;

    template <class Function> Function Find(const char* name) const {
        return reinterpret_cast<Function>(dlsym(library, name));
    }

    void* library;
    decltype(&tvtty_set_roots) setRoots = Find<decltype(&tvtty_set_roots)>("tvtty_set_roots");
    decltype(&FT_Open) open = Find<decltype(&FT_Open)>("FT_Open");
    decltype(&FT_OpenEx) openEx = Find<decltype(&FT_OpenEx)>("FT_OpenEx");
    decltype(&FT_ListDevices) listDevices = Find<decltype(&FT_ListDevices)>("FT_ListDevices");
    decltype(&FT_Close) close = Find<decltype(&FT_Close)>("FT_Close");
    decltype(&FT_Read) read = Find<decltype(&FT_Read)>("FT_Read");
    decltype(&FT_Write) write = Find<decltype(&FT_Write)>("FT_Write");
    decltype(&FT_Purge) purge = Find<decltype(&FT_Purge)>("FT_Purge");
    decltype(&FT_SetTimeouts) setTimeouts = Find<decltype(&FT_SetTimeouts)>("FT_SetTimeouts");
    decltype(&FT_SetFlowControl) setFlowControl =
        Find<decltype(&FT_SetFlowControl)>("FT_SetFlowControl");
    decltype(&FT_SetBaudRate) setBaudRate = Find<decltype(&FT_SetBaudRate)>("FT_SetBaudRate");
    decltype(&FT_SetDataCharacteristics) setDataCharacteristics =
        Find<decltype(&FT_SetDataCharacteristics)>("FT_SetDataCharacteristics");
    decltype(&FT_GetStatus) getStatus = Find<decltype(&FT_GetStatus)>("FT_GetStatus");
};
