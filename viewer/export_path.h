#pragma once

#include <filesystem>
#include <string>

// Where an export of what source holds is offered: beside it, named as it is,
// with the suffix; never as the data file itself.
std::filesystem::path ExportPathBeside(const std::filesystem::path& source,
                                       const std::string& suffix);
