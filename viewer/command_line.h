#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

// What the viewer was asked to do on its command line.
struct ViewerArguments {
    enum class Mode { Window, Summary, Csv, Help, Bad };
    Mode mode = Mode::Window;
    // The recording file; for the window, empty means U_data.txt in the current folder.
    std::string file;
    std::string csvOut;
    // Numbered from 1, as the summary lists them.
    std::optional<std::size_t> recording;
    // Of a U_data.txt, which holds times of day only: the date of its first
    // reading's day, in days since 1970-01-01.
    std::optional<std::int64_t> firstDate;
    // The CSV in the spreadsheet form of the system's locale.
    bool spreadsheet = false;
    std::string error;
};

ViewerArguments ParseArguments(std::span<const std::string> arguments);

// Runs what needs no window: the summary, the CSV export, the help or the
// complaint about bad arguments. Returns the exit status: 0 done, 1 a file that
// cannot be read or written, 2 bad arguments.
int RunCommand(const ViewerArguments& arguments, std::ostream& out, std::ostream& err);
