#pragma once

#include <filesystem>
#include <optional>

// The user's Documents as the shell keeps it: moved by the user or by policy (a
// home drive, a redirected folder) in User Shell Folders, which may name
// variables; else its place in the profile. Read from the registry rather than
// asked of the shell, whose libraries a program that has no other use for them
// would load only for this. None when no absolute folder comes of it.
std::optional<std::filesystem::path> DocumentsFolder();

// Makes `below` (a relative path) in Documents, each of its folders and Documents
// itself made when missing, the current folder. False when Documents cannot be
// found, or the folder cannot be made or entered.
bool EnterFolderInDocuments(const std::filesystem::path& below);
