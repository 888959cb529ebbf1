// The recording viewer on a year's worth of readings: reading the file, as the
// window opens it (in the process) and as `teskvarnol-viewer --summary`, beside
// the floor of reading its bytes (wc -l, run in turn with them), on two cores
// and on all of them: the processor time and the wall clock of each, and their
// ratios to the floor's; then the floor of splitting its fields (awk), the peak
// memory of the summary of the file and of a pipe, the memory held per reading,
// one redraw of the plot at several zooms beside one of its empty axes, and the
// delay from a line appended to the file to it read.

#include "recording/file_reading.h"
#include "viewer/plot_renderer.h"
#include "viewer/recording_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <numeric>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Best of the runs, in seconds: the least disturbed by other work on the machine.
double BestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

double Shell(int runs, const std::string& command) {
    return BestSeconds(runs, [&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
        }
    });
}

// The peak resident memory, in MB, of the program a shell command ends with,
// as GNU time measures it: by its own count, not one inherited from this
// process, whose readings fill hundreds of MB.
double PeakMegabytes(const std::string& input, const std::string& program) {
    QTemporaryDir folder;
    const std::string peak = folder.filePath("peak").toStdString();
    const std::string command =
        input + "/usr/bin/time -f %M -o '" + peak + "' " + program + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return -1;
    }
    double kibibytes = -1;
    std::ifstream(peak) >> kibibytes;
    return kibibytes / 1024;
}

// Processor seconds spent so far by this process's threads, and by its
// children that have ended.
double OwnCpuSeconds() {
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Milliseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        times.push_back(BestSeconds(1, work) * 1000);
    }
    return Median(times);
}

// Processor and wall seconds of one run.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

// Of each of wc -l, the summary and the opening, in turn, runs times, on the
// cores of this process's affinity: children and the reading's threads inherit
// it.
struct Costs {
    std::vector<Cost> wc;
    std::vector<Cost> summary;
    std::vector<Cost> opening;
};

Cost CostOf(const std::function<double()>& cpuSeconds, const std::function<void()>& work) {
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    work();
    return {cpuSeconds() - cpuBefore, std::chrono::duration<double>(Clock::now() - start).count()};
}

Costs MeasureReading(const std::string& path, const std::string& viewer, int runs) {
    Costs costs;
    for (int run = 0; run < runs; ++run) {
        costs.wc.push_back(
            CostOf(ChildrenCpuSeconds, [&] { Shell(1, "wc -l '" + path + "' >/dev/null"); }));
        costs.summary.push_back(CostOf(ChildrenCpuSeconds, [&] {
            Shell(1, "'" + viewer + "' --summary '" + path + "' >/dev/null");
        }));
        costs.opening.push_back(CostOf(OwnCpuSeconds, [&] {
            FileRead read = ReadRecordingFile(path);
            read.parser->Finish();
        }));
    }
    return costs;
}

// The median of each run's ratio to the floor's run beside it, which other work
// on the machine, weighing on both, changes less than either figure.
double MedianRatio(const std::vector<Cost>& costs, const std::vector<Cost>& floors,
                   double Cost::*figure) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        ratios.push_back(costs[i].*figure / (floors[i].*figure));
    }
    return Median(ratios);
}

double MedianOf(const std::vector<Cost>& costs, double Cost::*figure) {
    std::vector<double> values;
    for (const Cost& cost : costs) {
        values.push_back(cost.*figure);
    }
    return Median(values);
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0;
    double five = 0;
    file >> one >> five;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (1 min), %.1f (5 min)", one, five);
    return text;
}

void PrintReading(const char* cores, const Costs& costs) {
    const auto row = [&](const char* name, const std::vector<Cost>& cost) {
        std::printf(
            "  %-10s cpu %6.3f s  %4.2f x wc (goal <= 1.5)   wall %6.3f s  %4.2f x wc (goal < 1)\n",
            name, MedianOf(cost, &Cost::cpu), MedianRatio(cost, costs.wc, &Cost::cpu),
            MedianOf(cost, &Cost::wall), MedianRatio(cost, costs.wc, &Cost::wall));
    };
    std::printf("  %s\n  %-10s cpu %6.3f s                         wall %6.3f s\n", cores, "wc -l",
                MedianOf(costs.wc, &Cost::cpu), MedianOf(costs.wc, &Cost::wall));
    row("--summary", costs.summary);
    row("opening", costs.opening);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recording_benchmark FILE VIEWER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string path = argv[1];

    // Each in turn, so that what else the machine does weighs on all alike; on
    // two cores, as on the machines this runs on, and on all of them.
    constexpr int kRuns = 9;
    cpu_set_t every;
    sched_getaffinity(0, sizeof every, &every);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int core = 0, chosen = 0; core < CPU_SETSIZE && chosen < 2; ++core) {
        if (CPU_ISSET(core, &every)) {
            CPU_SET(core, &two);
            ++chosen;
        }
    }
    const std::string loadBefore = LoadAverage();
    sched_setaffinity(0, sizeof two, &two);
    const Costs onTwo = MeasureReading(path, argv[2], kRuns);
    sched_setaffinity(0, sizeof every, &every);
    const Costs onAll = MeasureReading(path, argv[2], kRuns);
    FileRead read = ReadRecordingFile(path);
    read.parser->Finish();
    const RecordingFile& file = read.parser->File();
    const std::size_t count = file.readings.size();
    const double awk = Shell(1, "awk 'NF == 3 { n++; c += $2; r += $3 } END { print n, c, r }' '" +
                                    path + "' >/dev/null");
    // Writing as many bytes as the readings hold: what memory alone costs here.
    volatile std::int64_t sink = 0;
    const double touch = BestSeconds(3, [&] {
        Readings readings(count);
        for (std::size_t i = 0; i < count; ++i) {
            readings[i] = Reading(static_cast<std::int64_t>(i), 0, 0);
        }
        sink = readings[count / 2].Milliseconds();
    });
    std::printf("\nreading %zu readings (%.0f MB), medians of %d runs, each of the three in turn;\n"
                "the load average %s before, %s after\n",
                count, read.bytes / 1e6, kRuns, loadBefore.c_str(), LoadAverage().c_str());
    const std::string twoCores = "on 2 cores";
    const std::string allCores = "on all " + std::to_string(CPU_COUNT(&every)) + " cores";
    PrintReading(twoCores.c_str(), onTwo);
    PrintReading(allCores.c_str(), onAll);
    const double parse = MedianOf(onAll.opening, &Cost::wall);
    std::printf("  floor awk  %6.3f s   opening / awk = %.2f\n", awk, parse / awk);
    const std::string summarise = std::string("'") + argv[2] + "' --summary ";
    std::printf("  --summary peak RSS %.1f MB, of a pipe %.1f MB (goal: a fixed bound)\n",
                PeakMegabytes("", summarise + "'" + path + "'"),
                PeakMegabytes("cat '" + path + "' | ", summarise + "/dev/stdin"));
    std::printf("  memory alone     %7.3f s   (allocating and writing %zu MB)\n", touch,
                count * sizeof(Reading) / 1000000);

    MinMaxPyramid pyramid;
    const double levels = BestSeconds(1, [&] { pyramid.Extend(file.readings); });
    const double held = static_cast<double>(file.BytesHeld() + pyramid.BytesHeld()) / count;
    std::printf("\nmemory\n  bytes per reading held %.2f (goal <= 16): readings %zu, min/max "
                "levels %.2f, built in %.3f s\n",
                held, sizeof(Reading), static_cast<double>(pyramid.BytesHeld()) / count, levels);

    PlotData data{&file, &pyramid, {}, false, {}};
    data.recordings.resize(file.recordings.size());
    std::iota(data.recordings.begin(), data.recordings.end(), std::size_t{0});
    QImage image(1200, 700, QImage::Format_RGB32);
    const auto redraw = [&](const PlotRange& range) {
        return Milliseconds([&] {
            QPainter painter(&image);
            PlotRenderer::Paint(painter, image.rect(), data, range);
        });
    };
    const PlotRange all = PlotRenderer::FitAll(data);
    const auto zoomed = [&](double seconds) {
        PlotRange range = all;
        range.firstSecond = (all.firstSecond + all.lastSecond) / 2;
        range.lastSecond = range.firstSecond + seconds;
        return PlotRenderer::FitValues(data, range);
    };
    std::printf("\none redraw, 1200 x 700, median of 15 (goal < 16 ms)\n");
    std::printf("  whole file       %7.2f ms\n", redraw(all));
    std::printf("  one day          %7.2f ms\n", redraw(zoomed(86400)));
    std::printf("  ten minutes      %7.2f ms\n", redraw(zoomed(600)));
    std::printf("  one minute       %7.2f ms\n", redraw(zoomed(60)));
    const PlotData none{&file, &pyramid, {}, false, {}};
    std::printf("  floor: axes only %7.2f ms\n", Milliseconds([&] {
                    QPainter painter(&image);
                    PlotRenderer::Paint(painter, image.rect(), none, all);
                }));

    QTemporaryDir folder;
    const std::string followed = folder.filePath("U_data.txt").toStdString();
    std::ofstream(followed, std::ios::binary) << "Time       t(C)        R(ohm)\r\r\n";
    RecordingSource source;
    QSignalSpy loaded(&source, &RecordingSource::loaded);
    source.Open(followed);
    loaded.wait(5000);
    std::vector<double> delays;
    for (int i = 0; i < 20; ++i) {
        QSignalSpy grown(&source, &RecordingSource::grown);
        QElapsedTimer timer;
        timer.start();
        std::ofstream(followed, std::ios::binary | std::ios::app)
            << "12:00:00 +23.456    +1091.347\r\n";
        grown.wait(2000);
        delays.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(delays.begin(), delays.end());
    std::printf("\nfollow: a line appended to it read, of 20 (goal < 1000 ms)\n"
                "  median %.2f ms, worst %.2f ms\n",
                delays[delays.size() / 2], delays.back());
    return 0;
}
