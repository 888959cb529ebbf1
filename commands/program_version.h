#pragma once

#include <string>
#include <string_view>

// What every program's --version prints: its name and the version of the
// release it comes with, on one line.
std::string VersionLine(std::string_view programName);
