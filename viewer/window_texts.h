#pragma once

#include "platform/export_target.h"

#include <string>

// What the viewers' windows say in their titles, status bars and boxes, in
// UTF-8; names are the files' full paths as shown, but in the title.

std::string WindowTitle(const std::string& fileName);
std::string FollowingText(const std::string& name);
std::string DeletedText(const std::string& name);
// named: the user asked for this file; else it is the U_data.txt the viewer
// opens by itself.
std::string MissingText(const std::string& name, bool named);
std::string CannotReadText(const std::string& name, const std::string& reason);
inline constexpr const char* kReadingCancelled =
    "Reading cancelled; File > Open reads a file again.";
inline constexpr const char* kRowsCarryDates = "The rows of this file carry their dates.";
inline constexpr const char* kChooseARecordingFirst = "Choose a recording with readings first.";
inline constexpr const char* kNoReadingsToShow = "Its recording has no readings to show.";

// The forms an export is offered in, as the file dialogs name them.
inline constexpr const char* kCsvFiles = "CSV files (*.csv)";
inline constexpr const char* kSpreadsheetCsvFiles =
    "CSV for spreadsheets, in this system's number format (*.csv)";
inline constexpr const char* kPngImages = "PNG images (*.png)";

// How an export to path ended, and whether that needs a box rather than a
// passing word in the status bar. reason: why it failed, as the system says.
struct ExportOutcome {
    bool box = false;
    std::string text;
};
ExportOutcome ExportOutcomeText(ExportResult result, const std::string& path,
                                const std::string& reason);
