// What one poll cycle that reads and logs a reply costs (status query, read,
// decoding and display, a recorded line), beside a floor that only parses the
// same bytes with atof and writes the same line with snprintf and fwrite; both
// once without and once with the wait until the line is on the disk
// (fdatasync), in a folder beside the benchmark, on the disk it was built on.

#include "app/reader_app.h"
#include "platform/text_stream.h"
#include "support/modal.h"
#include "support/replies.h"
#include "support/running_reader.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

const std::string kReply = ReadingReply(23.456, 1091.347);

// Keeps each benchmark's time per iteration, to print the ratio at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> nanoseconds;
};

void PollCycle(benchmark::State& state, CReaderDlg& dlg, const SimulatedInstrument& sim) {
    const ReaderUser reader(dlg, sim);
    for (auto _ : state) {
        sim->QueueReply(kReply);
        reader.Tick();
    }
}

void PollCycleWithoutSync(benchmark::State& state, CReaderDlg& dlg,
                          const SimulatedInstrument& sim) {
    TextStream::SkipDataSyncForTesting(true);
    PollCycle(state, dlg, sim);
    TextStream::SkipDataSyncForTesting(false);
}

void Floor(benchmark::State& state, bool sync) {
    std::FILE* file = std::fopen("floor.txt", "a");
    for (auto _ : state) {
        const std::string ohms = kReply.substr(2, 9);
        const std::string celsius = kReply.substr(13, 9);
        const double r = std::atof(ohms.c_str());
        const double t = std::atof(celsius.c_str());
        char line[64];
        const int length = std::snprintf(line, sizeof line, "12:00:00 %+-9.3f  %+-9.3f\n", t, r);
        std::fwrite(line, 1, static_cast<std::size_t>(length), file);
        if (sync) {
            std::fflush(file);
            fdatasync(fileno(file));
        }
    }
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CReaderApp readerApp;
    // Beside the benchmark rather than in /tmp, which is often kept in memory.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + "/data-XXXXXX");
    QDir::setCurrent(folder.path());

    const SimulatedInstrument sim;
    if (!sim.Loaded()) {
        std::fprintf(stderr,
                     "The simulated instrument's libftd2xx.so is not on LD_LIBRARY_PATH.\n");
        return 1;
    }
    sim->Reset();
    sim->Clock().UseManual(true);
    benchmark::Initialize(&argc, argv);

    RatioReporter reporter;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const ReaderUser reader(dlg, sim);
        reader.Start();
        reader.Click(IDC_REC);
        benchmark::RegisterBenchmark("PollCycleWithoutSync", [&](benchmark::State& state) {
            PollCycleWithoutSync(state, dlg, sim);
        });
        benchmark::RegisterBenchmark("Floor", Floor, false);
        benchmark::RegisterBenchmark("PollCycle",
                                     [&](benchmark::State& state) { PollCycle(state, dlg, sim); });
        benchmark::RegisterBenchmark("FloorWithSync", Floor, true);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    });

    const auto print = [&](const char* what, const std::string& cycleName,
                           const std::string& floorName) {
        const double cycle = reporter.nanoseconds[cycleName];
        const double floor = reporter.nanoseconds[floorName];
        std::printf("poll cycle %s %.0f ns, floor %.0f ns, ratio %.1f\n", what, cycle, floor,
                    cycle / floor);
    };
    std::printf("\n");
    print("without fdatasync", "PollCycleWithoutSync", "Floor");
    print("with fdatasync", "PollCycle", "FloorWithSync");
    return 0;
}
