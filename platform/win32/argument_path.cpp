/*
 * The char8_t string makes the path decode UTF-8, not the ANSI code page.
 */
#include "platform/argument_path.h"

std::filesystem::path PathOfArgument(const std::string& argument) {
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}
