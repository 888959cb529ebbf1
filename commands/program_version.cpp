#include "commands/program_version.h"

std::string VersionLine(std::string_view programName) {
    return std::string(programName) + " " + PROGRAM_VERSION + "\n";
}
