// The main of the benchmark programs: the figures on the console as usual, and a failing exit
// status when any case stopped with an error (a cloth that did not move, a window not shown),
// so that a script running the benchmarks cannot take such a run for figures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace weft {

// The display the command line chose (console or another format, in colour or not), with a
// count of the cases that stopped with an error.
class TBenchReporter : public benchmark::BenchmarkReporter {
public:
    int Errors = 0;

    explicit TBenchReporter(benchmark::BenchmarkReporter& Display) : Display(Display) {}

    bool ReportContext(const Context& C) override { return Display.ReportContext(C); }
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs) {
            Errors += R.error_occurred ? 1 : 0;
        }
        Display.ReportRuns(Runs);
    }
    void Finalize() override { Display.Finalize(); }

private:
    benchmark::BenchmarkReporter& Display;
};

// Runs the benchmarks that the command line selects; 1 if any stopped with an error.
inline int RunBenchmarks(int& Argc, char** Argv) {
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) {
        return 1;
    }
    // The library keeps the default display.
    TBenchReporter Reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    if (Reporter.Errors > 0) {
        std::fprintf(stderr, "%d benchmark case(s) stopped with an error: their figures are void\n",
                     Reporter.Errors);
        return 1;
    }
    return 0;
}

} // namespace weft
