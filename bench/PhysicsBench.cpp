// The physics of one frame (SubSteps substeps) on every path, and the recentering that ends a
// frame. The plain path is the baseline: compare the figures of one run with each other.
#include "BenchScene.h"

#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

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

// A frame as the timer runs it, with ten milliseconds between two frames. In the window other
// work (drawing, presenting, other programs) runs in between; the two pauses below separate what
// that costs the next frame. Eviction: each frame follows writes to 16 MB elsewhere, so the
// nodes and arrays come from far memory. Sleep: each frame follows 10 ms of sleep, as in the
// window, where the processor may have run anything meanwhile. The pause is not timed.
enum class TPause { Eviction, Sleep };

void PhysicsAfter(benchmark::State& State, TBenchCloth Cloth, TStepPath Path, TPause Pause) {
    SetUpCloth(Cloth);
    std::vector<std::uint64_t> Elsewhere(Pause == TPause::Eviction ? std::size_t{2} << 20 : 0);
    std::uint64_t Round = 0;
    for (auto _ : State) {
        State.PauseTiming();
        if (Pause == TPause::Eviction) {
            ++Round;
            for (std::uint64_t& Word : Elsewhere) {
                Word += Round;
            }
            benchmark::ClobberMemory();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        State.ResumeTiming();
        MaxStep = 0;
        RunSubstepsOn(Path, SubSteps);
        benchmark::DoNotOptimize(MaxStep);
    }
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
    // A fixed count of frames: the untimed pauses would otherwise stretch a run to minutes.
    const std::string Fastest = StepPathName(FastestStepPath());
    for (const auto& [Name, Pause, Frames] : {std::tuple{"AfterEviction", TPause::Eviction, 500},
                                              std::tuple{"AfterSleep", TPause::Sleep, 300}}) {
        benchmark::RegisterBenchmark((std::string(Name) + "/water28/" + Fastest).c_str(),
                                     PhysicsAfter, PresetCloths[2], FastestStepPath(), Pause)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(Frames);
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
