#pragma once

// Number conversions with the C run time's "C" locale semantics, whatever locale
// the rest of the process (Qt sets the user's) is in.

#include <string>
#include <string_view>

// atof: leading white space skipped, then the longest prefix that forms a decimal
// number (sign, digits, decimal point, exponent); 0.0 when there is none.
double DecimalToDouble(std::string_view text);

// printf with one double argument, as long as the result needs to be.
std::string FormatDouble(const char* format, double value);
