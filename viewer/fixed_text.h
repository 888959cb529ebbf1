#pragma once

#include <string>

// A number with a fixed count of decimals, "-3.000", as the viewer writes its
// figures on screen: an exact half rounded away from zero, and zero unsigned.
std::string FixedText(double value, int decimals);
