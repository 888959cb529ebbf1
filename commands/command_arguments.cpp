#include "commands/command_arguments.h"

#include "commands/recording_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>
#include <vector>

namespace {

enum class Option {
    Summary,
    Csv,
    Workbook,
    Recording,
    Date,
    Spreadsheet,
    Documents,
    Help,
    Version
};

struct OptionName {
    std::string_view name;
    Option option;
    // What is said when its value is missing; none for a switch.
    const char* missing;
    bool windowOnly = false;
    bool workbook = false;
};

constexpr OptionName kOptions[] = {
    {"summary", Option::Summary, nullptr},
    {"csv", Option::Csv, "--csv needs the file to write"},
    {"xlsx", Option::Workbook, "--xlsx needs the file to write", false, true},
    {"recording", Option::Recording, "--recording needs a number"},
    {"date", Option::Date, "--date needs a date, YYYY-MM-DD"},
    {"spreadsheet", Option::Spreadsheet, nullptr},
    {"documents", Option::Documents, nullptr, true},
    {"help", Option::Help, nullptr},
    {"h", Option::Help, nullptr},
    {"version", Option::Version, nullptr},
};

CommandArguments Bad(std::string error) {
    CommandArguments arguments;
    arguments.mode = CommandArguments::Mode::Bad;
    arguments.error = std::move(error);
    return arguments;
}

CommandArguments Only(CommandArguments::Mode mode) {
    CommandArguments arguments;
    arguments.mode = mode;
    return arguments;
}

std::optional<std::size_t> RecordingNumber(std::string_view text) {
    std::size_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || number == 0) {
        return std::nullopt;
    }
    return number;
}

const OptionName* Find(std::string_view name, const CommandProgram& program) {
    const auto found =
        std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionName& option) {
            return option.name == name && (program.hasWindow || !option.windowOnly) &&
                   (kMakesWorkbooks || !option.workbook);
        });
    return found == std::end(kOptions) ? nullptr : found;
}

bool Exports(CommandArguments::Mode mode) {
    return mode == CommandArguments::Mode::Csv || mode == CommandArguments::Mode::Workbook;
}

} // namespace

CommandArguments ParseArguments(std::span<const std::string> arguments,
                                const CommandProgram& program) {
    using Mode = CommandArguments::Mode;
    CommandArguments parsed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    bool standardInput = false;
    // In the order given: the last of --summary, --csv and --xlsx chooses, and
    // the first problem, or --help, is the one that counts.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            standardInput = standardInput || (!optionsEnded && argument == "-");
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --name, --name=value; a single dash is taken as two.
        const std::string_view word =
            std::string_view(argument).substr(argument.starts_with("--") ? 2 : 1);
        const std::size_t equals = word.find('=');
        const OptionName* option = Find(word.substr(0, equals), program);
        if (option == nullptr || (option->missing == nullptr && equals != std::string_view::npos)) {
            return Bad("unknown option " + argument);
        }
        std::string value;
        if (option->missing != nullptr) {
            if (equals != std::string_view::npos) {
                value = word.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return Bad(option->missing);
            }
        }
        switch (option->option) {
        case Option::Help:
            return Only(Mode::Help);
        case Option::Version:
            return Only(Mode::Version);
        case Option::Summary:
            parsed.mode = Mode::Summary;
            break;
        case Option::Csv:
            parsed.mode = Mode::Csv;
            parsed.out = value;
            break;
        case Option::Workbook:
            parsed.mode = Mode::Workbook;
            parsed.out = value;
            break;
        case Option::Recording:
            parsed.recording = RecordingNumber(value);
            if (!parsed.recording) {
                return Bad("--recording needs a number from 1 on, not " + value);
            }
            break;
        case Option::Date:
            parsed.firstDate = DateOfText(value);
            if (!parsed.firstDate) {
                return Bad("--date needs a date, YYYY-MM-DD, not " + value);
            }
            break;
        case Option::Spreadsheet:
            parsed.spreadsheet = true;
            break;
        case Option::Documents:
            parsed.documents = true;
            break;
        }
    }
    if (standardInput) {
        return Bad("- (standard input) cannot be followed or read twice; name a file");
    }
    if (parsed.recording && !Exports(parsed.mode)) {
        return Bad("--recording goes with --csv or --xlsx");
    }
    if (parsed.spreadsheet && parsed.mode != Mode::Csv) {
        return Bad("--spreadsheet goes with --csv");
    }
    if (parsed.firstDate && parsed.mode == Mode::Window) {
        return Bad("--date goes with --summary, --csv or --xlsx");
    }
    if (parsed.documents && parsed.mode != Mode::Window) {
        return Bad("--documents goes with the window, not with an export or summary");
    }
    if (files.size() > 1) {
        return Bad("one file at a time");
    }
    if (files.empty() && parsed.mode != Mode::Window) {
        return Bad("which file?");
    }
    if (!files.empty()) {
        parsed.file = files.front();
    }
    return parsed;
}

std::optional<std::int64_t> DateOfText(std::string_view text) {
    const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* end = text.data() + at + length;
        const auto [stop, error] = std::from_chars(text.data() + at, end, value);
        return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day || *month < 1 || *day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date).time_since_epoch().count();
}
