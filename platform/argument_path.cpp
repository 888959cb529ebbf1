/*
 * The implicit conversion hands the bytes to the path without decoding them.
 */
#include "platform/argument_path.h"

std::filesystem::path PathOfArgument(const std::string& argument) {
    return argument;
}
