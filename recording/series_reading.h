#pragma once

#include "recording/file_reading.h"

#include <filesystem>
#include <string>
#include <vector>

// The logger's daily files in the folder, oldest first, by name only. Entries
// named like one that are no readable file (a link to nothing, a folder) are
// left out, and with unreadable given, listed there as "name: why".
std::vector<std::string> DailyFilesIn(const std::filesystem::path& folder, std::string& error,
                                      std::vector<std::string>* unreadable = nullptr);

// Reads the files one after another, each whole as it is now, by one thread:
// files that are not the reader's, or that have not yet shown what they are.
// With named, each file's name is kept for the lines it holds; with totals, the
// parser keeps totals only and hands its complete recordings to them as it goes.
FileRead ReadInTurn(const std::vector<std::filesystem::path>& paths, SeriesParser parser,
                    const ReadProgress& progress, bool named,
                    const RecordingParser::RecordingDone* totals = nullptr);

// The logger's daily files in the folder as one series.
FileRead ReadDailyFolder(const std::filesystem::path& folder, const ReadProgress& progress,
                         const RecordingParser::RecordingDone* totals = nullptr);
