#pragma once

#include <filesystem>
#include <string>

// A word of the command line as the name of a file: on Linux the bytes as they
// are, on Windows the system's UTF-16 name of the UTF-8 word.
std::filesystem::path PathOfArgument(const std::string& argument);
