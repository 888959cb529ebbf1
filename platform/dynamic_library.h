#pragma once

// Loading a shared library at run time under its Windows name.

#ifdef _WIN32

// LoadLibraryA and GetProcAddress are the system's own; it looks in the program's
// folder first.
#include <windows.h>

#else

using HMODULE = void*;

// "Name.dll" loads libname.so through the system loader's normal search
// (LD_LIBRARY_PATH, the loader cache, the system folders), never from the current
// directory. A loaded library is never unloaded. Null when it cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);

// The address of an exported symbol, null when the library does not export it.
void* GetProcAddress(HMODULE module, const char* procName);

#endif
