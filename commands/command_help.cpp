#include "commands/command_help.h"

#include "commands/program_version.h"
#include "commands/recording_export.h"

std::string UsageText(const CommandProgram& program) {
    const std::string name(program.name);
    std::string usage;
    const auto form = [&](const char* arguments) {
        usage += (usage.empty() ? "Usage: " : "  or:  ") + name + " " + arguments + "\n";
    };
    if (program.hasWindow) {
        form("[--documents] [FILE]");
    }
    form("--summary [--date YYYY-MM-DD] [--] FILE");
    form("--csv OUT [--spreadsheet] [--recording N] [--date YYYY-MM-DD] [--] FILE");
    if (kMakesWorkbooks) {
        form("--xlsx OUT [--recording N] [--date YYYY-MM-DD] [--] FILE");
    }
    return usage;
}

namespace {

constexpr const char* kWorkbookOptions =
    "      --xlsx OUT         write the readings as an Excel workbook (.xlsx) to OUT:\n"
    "                           numbers as numbers, times and timestamps as such\n"
    "      --recording N      with --csv or --xlsx: recording N only, numbered from 1\n"
    "                           as the summary lists them\n";
constexpr const char* kCsvOnlyOptions =
    "      --recording N      with --csv: recording N only, numbered from 1 as the\n"
    "                           summary lists them\n";

// Where more is told.
std::string FurtherReading(const std::string& name) {
#ifdef _WIN32
    return "See README.txt beside " + name + ".exe.\n";
#else
    return "See " + name + "(1).\n";
#endif
}

} // namespace

std::string HelpText(const CommandProgram& program) {
    const std::string name(program.name);
    std::string help = UsageText(program);
    help += program.hasWindow
                ? "Plots, follows, summarises and exports the recordings of the TeskVarnol USB\n"
                  "reader and of teskvarnol-logger. Without an option it opens a window on FILE,\n"
                  "or on U_data.txt in the current folder.\n"
                : "Summarises and exports the recordings of the TeskVarnol USB reader and of\n"
                  "teskvarnol-logger, without a display.\n";
    help += "FILE is the reader's U_data.txt, a daily file of teskvarnol-logger\n"
            "(teskvarnol-YYYY-MM-DD.csv) or a folder of them.\n"
            "\n";
    if (program.hasWindow) {
        help += "      --documents        without FILE, open the data file that the desktop\n"
                "                           menu's reader records, TeskVarnol/U_data.txt in\n"
                "                           the documents folder\n";
    }
    help += "      --summary          print the list of recordings\n"
            "      --csv OUT          write the readings as CSV (RFC 4180) to OUT\n"
            "      --spreadsheet      with --csv: in the number format of the locale, every\n"
            "                           field with a decimal separator quoted, for\n"
            "                           spreadsheets\n" +
            std::string(kMakesWorkbooks ? kWorkbookOptions : kCsvOnlyOptions) +
            "      --date YYYY-MM-DD  the day of the first reading of a U_data.txt, which\n"
            "                           holds times of day only: the summary shows dates,\n"
            "                           the exports timestamps (the logger's rows carry\n"
            "                           their own)\n"
            "  -h, --help             show this help and exit\n"
            "      --version          show the version and exit\n"
            "      --                 end the options: FILE may start with a dash\n"
            "\n"
            "OUT - is standard output. A regular OUT is replaced only once it is whole;\n"
            "a device or a FIFO is written straight through; OUT is never FILE itself.\n"
            "Problems in FILE go to standard error as FILE:LINE: what.\n"
            "\n"
            "Exit status: 0 done, 1 a file that cannot be read or written, 2 bad\n"
            "arguments.\n"
            "\n";
    if (!kMakesWorkbooks) {
        help += "This build makes no workbooks (.xlsx): teskvarnol-recordings and the viewer\n"
                "on Linux make them.\n";
    }
    help += FurtherReading(name);
    return help;
}

std::string VersionText(const CommandProgram& program) {
    return VersionLine(program.name);
}
