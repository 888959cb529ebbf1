#pragma once

#include "commands/command_arguments.h"

#include <ostream>

// Runs what needs no window: the summary, the exports, the help, the version or
// the complaint about bad arguments. Returns the exit status: 0 done, 1 a file
// that cannot be read or written, 2 bad arguments.
int RunCommand(const CommandArguments& arguments, const CommandProgram& program, std::ostream& out,
               std::ostream& err);
