#pragma once

#include "commands/command_arguments.h"

#include <string>

// The forms of the command line, as the first lines of the help and after a
// complaint about bad arguments.
std::string UsageText(const CommandProgram& program);
// What --help prints: the forms, what the program does, every option, the exit
// status.
std::string HelpText(const CommandProgram& program);
// What --version prints.
std::string VersionText(const CommandProgram& program);
