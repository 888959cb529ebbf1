// What one poll cycle that reads and logs a reply costs (status query, read,
// decoding and display, a recorded line), beside a floor that only parses the
// same bytes with atof and writes the same line with snprintf and fwrite.

#include "app/reader_app.h"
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
    const ReaderDriver reader(dlg, sim);
    for (auto _ : state) {
        sim.QueueReply(kReply);
        reader.Tick();
    }
}

void Floor(benchmark::State& state) {
    std::FILE* file = std::fopen("floor.txt", "a");
    for (auto _ : state) {
        const std::string ohms = kReply.substr(2, 9);
        const std::string celsius = kReply.substr(13, 9);
        const double r = std::atof(ohms.c_str());
        const double t = std::atof(celsius.c_str());
        char line[64];
        const int length = std::snprintf(line, sizeof line, "12:00:00 %+-9.3f  %+-9.3f\n", t, r);
        std::fwrite(line, 1, static_cast<std::size_t>(length), file);
    }
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CReaderApp readerApp;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    const SimulatedInstrument sim;
    if (!sim.Loaded()) {
        std::fprintf(stderr, "The simulated instrument's libftd2xx.so is not on LD_LIBRARY_PATH.\n");
        return 1;
    }
    sim.Reset();
    sim.UseManualClock(true);
    benchmark::Initialize(&argc, argv);

    RatioReporter reporter;
    CReaderDlg dlg;
    RunModal(dlg, [&] {
        const ReaderDriver reader(dlg, sim);
        reader.Start();
        reader.Click(IDC_REC);
        benchmark::RegisterBenchmark("PollCycle", [&](benchmark::State& state) {
            PollCycle(state, dlg, sim);
        });
        benchmark::RegisterBenchmark("Floor", Floor);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    });

    const double cycle = reporter.nanoseconds["PollCycle"];
    const double floor = reporter.nanoseconds["Floor"];
    std::printf("\npoll cycle %.0f ns, floor %.0f ns, ratio %.1f\n", cycle, floor, cycle / floor);
    return 0;
}
