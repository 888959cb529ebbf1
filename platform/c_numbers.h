#pragma once

// Numbers formatted with the C run time's "C" locale semantics, whatever locale
// the rest of the process (Qt sets the user's) is in.

#include <string>

// printf with one double argument, as long as the result needs to be.
std::string FormatDouble(const char* format, double value);
