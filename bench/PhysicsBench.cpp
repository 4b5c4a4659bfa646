// The physics of one frame (SubSteps substeps) on every path, and the recentering that ends a
// frame. The plain path is the baseline: compare the figures of one run with each other.
#include "BenchScene.h"

#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <benchmark/benchmark.h>

namespace weft {
namespace {

// Count substeps in one call: SubSteps for a frame, 1 to see what gathering the mesh into the
// arrays and writing it back costs the fast paths on top of the steps.
void Physics(benchmark::State& State, TBenchCloth Cloth, TStepPath Path, std::int32_t Count) {
    SetUpCloth(Cloth);
    const std::int64_t NodeSteps = NodeCount() * Count;
    for (auto _ : State) {
        MaxStep = 0;
        RunSubstepsOn(Path, Count);
        benchmark::DoNotOptimize(MaxStep);
    }
    // CPU seconds per node-step: shown as, for example, 29.1ns.
    State.counters["per-node-step"] = benchmark::Counter(
        static_cast<double>(NodeSteps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    State.counters["nodes"] = static_cast<double>(NodeCount());
    ResetCoreState();
}

void RecenterFrame(benchmark::State& State, TBenchCloth Cloth) {
    SetUpCloth(Cloth);
    for (auto _ : State) {
        Recenter();
        benchmark::DoNotOptimize(CenterShift);
    }
    ResetCoreState();
}

const bool Registered = [] {
    for (const TBenchCloth& Cloth : AllCloths) {
        for (TStepPath Path : BenchPaths()) {
            benchmark::RegisterBenchmark(
                ("Physics/" + std::string(Cloth.Name) + "/" + StepPathName(Path)).c_str(), Physics,
                Cloth, Path, SubSteps)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (TStepPath Path : {TStepPath::Plain, FastestStepPath()}) {
        benchmark::RegisterBenchmark(
            ("OneSubstep/water28/" + std::string(StepPathName(Path))).c_str(), Physics,
            PresetCloths[2], Path, 1)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const TBenchCloth& Cloth : PresetCloths) {
        benchmark::RegisterBenchmark(("Recenter/" + std::string(Cloth.Name)).c_str(), RecenterFrame,
                                     Cloth)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
} // namespace weft
