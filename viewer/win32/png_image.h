#pragma once

#include <ostream>
#include <string>
#include <windows.h>

// A bitmap of 32-bit pixels, blue first, top row first, as GDI paints it,
// written to out as PNG by the system's own image codecs (WIC). False, with the
// system's reason, when that fails.
bool WritePng(std::ostream& out, const void* pixels, int width, int height, std::string* reason);
