#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The program whose command line it is: the viewer opens a window on a file
// named without an option; the summaries' own tool has no window.
struct CommandProgram {
    std::string_view name;
    bool hasWindow;
};

inline constexpr CommandProgram kViewerProgram{"teskvarnol-viewer", true};
inline constexpr CommandProgram kRecordingsProgram{"teskvarnol-recordings", false};

// What the command line asks for.
struct CommandArguments {
    enum class Mode { Window, Summary, Csv, Workbook, Help, Version, Bad };
    Mode mode = Mode::Window;
    // The recording file; for the window, empty means the one it opens by itself.
    std::string file;
    // What --csv or --xlsx writes to.
    std::string out;
    // Numbered from 1, as the summary lists them.
    std::optional<std::size_t> recording;
    // Of a U_data.txt, which holds times of day only: the date of its first
    // reading's day, in days since 1970-01-01.
    std::optional<std::int64_t> firstDate;
    // The CSV in the spreadsheet form of the system's locale.
    bool spreadsheet = false;
    // The window without a file opens the reader's data file in the documents
    // folder, as the desktop menu's reader records it.
    bool documents = false;
    std::string error;
};

// Days since 1970-01-01 of a date written YYYY-MM-DD, as a user gives it.
std::optional<std::int64_t> DateOfText(std::string_view text);

CommandArguments ParseArguments(std::span<const std::string> arguments,
                                const CommandProgram& program);
