// The simulated instrument on the far side of a pseudo-terminal, for running the
// reader's whole path over real tty I/O: prints the terminal's path, then answers
// the commands written to it at 9600-baud pace until it is killed.
//
//     tty_instrument [--celsius DEGREES]

#include "sim/instrument.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::microseconds kByteTime{1042}; // ten bits at 9600 baud

void MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

void Send(int fd, const Instrument::Answer& answer) {
    std::this_thread::sleep_for(answer.latency);
    for (char byte : answer.bytes) {
        if (write(fd, &byte, 1) != 1) {
            return;
        }
        std::this_thread::sleep_for(kByteTime);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::optional<double> celsius;
    if (argc == 3 && std::strcmp(argv[1], "--celsius") == 0) {
        celsius = std::atof(argv[2]);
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

    const Instrument instrument(celsius);
    const auto start = std::chrono::steady_clock::now();
    std::string command;
    char byte = 0;
    while (read(terminal, &byte, 1) == 1) {
        command += byte;
        if (byte != '\r') {
            continue;
        }
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        if (const auto answer = instrument.Respond(command, now)) {
            Send(terminal, *answer);
        }
        command.clear();
    }
    close(keepOpen);
    return 0;
}
