#pragma once

#include <filesystem>
#include <optional>

// The user's documents folder by the XDG user-dirs rules, as the reader's
// launcher finds it (packaging/teskvarnol-reader.in): XDG_DOCUMENTS_DIR from the
// environment, overridden by the one in user-dirs.dirs ("$HOME/..." or an
// absolute path, backslash escapes taken away); a relative folder, or the home
// folder itself, means that none is set up, and then it is ~/Documents. None
// without an absolute HOME.
std::optional<std::filesystem::path> DocumentsFolder();

// The data file that the desktop menu's reader records into, and the one of its
// simulated instrument.
std::optional<std::filesystem::path> ReaderDataFile();
std::optional<std::filesystem::path> SimulatedDataFile();
