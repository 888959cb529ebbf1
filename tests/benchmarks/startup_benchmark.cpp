// Start-up to a shown window under X, the reader beside its floor: each program
// started in turns on the display in DISPLAY, timed from its start until the X
// server maps its window, with the processor time it had used by then; a second
// later, painted and idle, its resident memory; then it is ended.
//
//     startup_benchmark ROUNDS FLOOR READER
//
// Prints the medians of each and, beside the goals, the medians of the ratios
// reader / floor taken round by round, so that the machine's drift between
// rounds falls on both alike.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr double kStartUpGoal = 1.05;
constexpr double kMemoryGoal = 1.03;
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kTimeLimit = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

struct Figures {
    double msToMap = 0;
    double cpuMsToMap = 0;
    double residentMiB = 0;
};

// Milliseconds the process's threads have spent on a processor (the scheduler's own
// nanoseconds, finer than the clock ticks of /proc/PID/stat).
double CpuMs(pid_t pid) {
    double nanoseconds = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        schedstat >> onCpu;
        nanoseconds += onCpu;
    }
    return nanoseconds / 1e6;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            std::istringstream fields(line.substr(6));
            double kib = 0;
            fields >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Waits for the next top-level window to be mapped; false after the time limit.
bool AwaitMap(xcb_connection_t* connection, Clock::time_point start) {
    while (Clock::now() - start < kTimeLimit) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        if (xcb_connection_has_error(connection) != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Starts the program, measures it and ends it; nothing when it showed no window.
std::optional<Figures> Measure(xcb_connection_t* connection, const char* program) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        return std::nullopt;
    }
    std::optional<Figures> figures;
    if (AwaitMap(connection, start)) {
        Figures shown;
        shown.msToMap = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        shown.cpuMsToMap = CpuMs(pid);
        std::this_thread::sleep_for(kSettle);
        shown.residentMiB = ResidentMiB(pid);
        figures = shown;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <class Field> std::vector<double> Each(const std::vector<Figures>& runs, Field field) {
    std::vector<double> values;
    for (const Figures& run : runs) {
        values.push_back(run.*field);
    }
    return values;
}

template <class Field>
double MedianRatio(const std::vector<Figures>& reader, const std::vector<Figures>& floor,
                   Field field) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < reader.size(); ++i) {
        ratios.push_back(reader[i].*field / (floor[i].*field));
    }
    return Median(ratios);
}

void Print(const char* name, const std::vector<Figures>& runs) {
    std::printf("  %-34s %7.1f ms to its window (%5.1f ms of CPU), %5.1f MiB resident\n", name,
                Median(Each(runs, &Figures::msToMap)), Median(Each(runs, &Figures::cpuMsToMap)),
                Median(Each(runs, &Figures::residentMiB)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_benchmark ROUNDS FLOOR READER\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        std::fprintf(stderr, "startup_benchmark: no X display\n");
        return 1;
    }
    // With no window manager, top-level windows are the root's children.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), screen->root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection.get());

    std::vector<Figures> floor;
    std::vector<Figures> reader;
    for (int round = 0; round < rounds; ++round) {
        for (auto [program, runs] : {std::pair{argv[2], &floor}, std::pair{argv[3], &reader}}) {
            const std::optional<Figures> figures = Measure(connection.get(), program);
            if (!figures) {
                std::fprintf(stderr, "\n%s showed no window\n", program);
                return 1;
            }
            runs->push_back(*figures);
        }
        std::fprintf(stderr, "\rround %d of %d", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");
    std::printf("Start-up under Xvfb, %d runs each in turns (medians):\n", rounds);
    Print("floor (bare dialog, same template)", floor);
    Print("reader, driver answering at once", reader);
    std::printf("Reader / floor, the median of the rounds' ratios:\n");
    std::printf("  start-up to the window %.3f (goal %.2f), its CPU %.3f\n",
                MedianRatio(reader, floor, &Figures::msToMap), kStartUpGoal,
                MedianRatio(reader, floor, &Figures::cpuMsToMap));
    std::printf("  resident memory %.3f (goal %.2f)\n",
                MedianRatio(reader, floor, &Figures::residentMiB), kMemoryGoal);
    return 0;
}
