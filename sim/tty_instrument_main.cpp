// The simulated instrument on the far side of a pseudo-terminal, for running a
// program's whole path over real tty I/O: prints the terminal's path, then
// answers the commands written to it at 9600-baud pace until it is killed.
//
//     tty_instrument [--celsius DEGREES] [--counting [--first N]] [--think-ms MS]
//                    [--log FILE] [--fault KIND[:LENGTH] --at N]
//
// --counting gives reading n the temperature 20 + n / 100 degrees, so that every
// reading can be told apart, commands counted from N (1 unless given); --log
// appends every answer sent and when (sim/sent_log.h); --fault plays a bad
// line's fault on the answer to the N-th measure command (sim/line_faults.h).

#include "sim/terminal_instrument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

void MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

int Usage() {
    std::fputs("usage: tty_instrument [--celsius DEGREES] [--counting [--first N]] "
               "[--think-ms MS] [--log FILE] [--fault KIND[:LENGTH] --at N]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    TerminalInstrument::Settings settings;
    std::string logPath;
    std::string fault;
    std::uint64_t faultAt = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--counting") {
            settings.counting = true;
        } else if (!hasValue) {
            return Usage();
        } else if (option == "--celsius") {
            settings.celsius = std::atof(argv[++i]);
        } else if (option == "--first") {
            settings.firstCommand = std::strtoull(argv[++i], nullptr, 10);
        } else if (option == "--think-ms") {
            settings.think = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else if (option == "--log") {
            logPath = argv[++i];
        } else if (option == "--fault") {
            fault = argv[++i];
        } else if (option == "--at") {
            faultAt = std::strtoull(argv[++i], nullptr, 10);
        } else {
            return Usage();
        }
    }
    if (!fault.empty()) {
        const std::optional<FaultPlan> plan = ParseFault(fault, faultAt);
        if (!plan || faultAt == 0) {
            return Usage();
        }
        settings.fault = *plan;
    }

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        std::perror("tty_instrument: no pseudo-terminal");
        return 1;
    }
    const char* farSide = ptsname(terminal);
    // Held open so the terminal stays up between the reader's opens; raw, so
    // nothing is echoed before the reader sets the line up.
    const int keepOpen = open(farSide, O_RDWR | O_NOCTTY);
    MakeRaw(keepOpen);
    std::printf("%s\n", farSide);
    std::fflush(stdout);

    SentLog log(logPath);
    TerminalInstrument(terminal, settings, log).Run();
    close(keepOpen);
    return 0;
}
