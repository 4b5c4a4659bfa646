// The physics of one frame (SubSteps substeps) on every path, the recentering that ends a frame,
// and the divide unit's floor under the physics. Every timed frame starts from the same saved
// moving cloth; only the frame itself is timed, and a case whose frame fell back to the plain
// step stops with an error. The plain path is the baseline: compare the figures of one run with
// each other.
#include "BenchScene.h"
#include "DividerFloor.h"

#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace weft {
namespace {

// Seconds per lane of one packed division or root at the widest width the step runs on; the
// best figure of the run becomes the floor that the physics cases after it are compared with.
void Floor(benchmark::State& State, TStepPath Path, TDividerOp Op) {
    constexpr std::int64_t Rounds = 1024;
    double Seconds = 0.0;
    for (auto _ : State) {
        Seconds +=
            TimeIteration(State, [&] { benchmark::DoNotOptimize(DividerLoop(Path, Op, Rounds)); });
    }
    const double Lanes =
        static_cast<double>(Rounds * DividerChains * DividerLanes(Path));
    State.counters["per-lane"] = benchmark::Counter(
        Lanes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double PerLane = Seconds / (Lanes * static_cast<double>(State.iterations()));
    double& Best = Op == TDividerOp::Divide ? DividerFloor.DivideSeconds : DividerFloor.RootSeconds;
    Best = Best > 0.0 ? std::min(Best, PerLane) : PerLane;
}

// A frame's physics from the saved cloth; Count substeps in one call: SubSteps for a frame, 1
// to see what gathering the mesh into the arrays and writing it back costs the fast paths on
// top of the steps. Stops with an error when a timed frame did not move the cloth.
void Physics(benchmark::State& State, TBenchCloth Cloth, TStepPath Path, std::int32_t Count) {
    SetUpCloth(Cloth);
    TSavedCloth Start;
    Start.Save();
    const int Grid = GridSize;
    const bool Slack = Stiffness == 0.0 && ShearStiffness == 0.0;
    const double NodeSteps = static_cast<double>(NodeCount() * Count);
    double Seconds = 0.0;
    for (auto _ : State) {
        Start.Restore();
        MaxStep = 0;
        TStepReport Report;
        Seconds += TimeIteration(State, [&] { Report = RunSubstepsOn(Path, Count); });
        if (StopUnlessRanOn(State, Path, Report) || StopUnlessMoving(State)) {
            break;
        }
    }
    // Seconds per node-step: shown as, for example, 29.1ns.
    State.counters["per-node-step"] = benchmark::Counter(
        NodeSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The same as a multiple of the divide unit's floor, when this run measured it and the
    // step divides at all.
    const double Floor = DividerFloor.NodeStepSeconds(Grid, Slack);
    if (Floor > 0.0 && State.iterations() > 0) {
        const double PerNodeStep = Seconds / (NodeSteps * static_cast<double>(State.iterations()));
        State.counters["floor-ns"] = Floor * 1e9;
        State.counters["x-floor"] = PerNodeStep / Floor;
    }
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
    TSavedCloth Start;
    Start.Save();
    std::vector<std::uint64_t> Elsewhere(Pause == TPause::Eviction ? std::size_t{2} << 20 : 0);
    std::uint64_t Round = 0;
    for (auto _ : State) {
        Start.Restore();
        if (Pause == TPause::Eviction) {
            ++Round;
            for (std::uint64_t& Word : Elsewhere) {
                Word += Round;
            }
            benchmark::ClobberMemory();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        MaxStep = 0;
        TStepReport Report;
        TimeIteration(State, [&] { Report = RunSubstepsOn(Path, SubSteps); });
        if (StopUnlessRanOn(State, Path, Report) || StopUnlessMoving(State)) {
            break;
        }
    }
    ResetCoreState();
}

// A frame's physics for a cloth at rest to the bit, as Start builds it: what the window
// costs before the first knock. Stops with an error if the cloth moved.
void PhysicsAtRest(benchmark::State& State, TBenchCloth Cloth, TStepPath Path) {
    SetUpCloth(Cloth, 6, false);
    TSavedCloth Start;
    Start.Save();
    for (auto _ : State) {
        Start.Restore();
        MaxStep = 0;
        TStepReport Report;
        TimeIteration(State, [&] { Report = RunSubstepsOn(Path, SubSteps); });
        if (StopUnlessRanOn(State, Path, Report)) {
            break;
        }
        if (MaxStep != 0.0 || Halted) {
            State.SkipWithError("the cloth was not at rest");
            break;
        }
    }
    ResetCoreState();
}

void RecenterFrame(benchmark::State& State, TBenchCloth Cloth) {
    SetUpCloth(Cloth);
    TSavedCloth Start;
    Start.Save();
    for (auto _ : State) {
        Start.Restore();
        TimeIteration(State, Recenter);
    }
    ResetCoreState();
}

const bool Registered = [] {
    const TStepPath Fastest = FastestStepPath();
    const std::string FastestName = StepPathName(Fastest);
    // First, so that the physics cases after them can report their multiple of the floor.
    for (auto [Name, Op] :
         {std::pair{"Divide", TDividerOp::Divide}, std::pair{"Root", TDividerOp::Root}}) {
        benchmark::RegisterBenchmark(("Floor/" + std::string(Name) + "/" + FastestName).c_str(),
                                     Floor, Fastest, Op)
            ->UseManualTime();
    }
    for (const TBenchCloth& Cloth : AllCloths) {
        for (TStepPath Path : BenchPaths()) {
            benchmark::RegisterBenchmark(
                ("Physics/" + std::string(Cloth.Name) + "/" + StepPathName(Path)).c_str(), Physics,
                Cloth, Path, SubSteps)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (TStepPath Path : {TStepPath::Plain, Fastest}) {
        benchmark::RegisterBenchmark(
            ("OneSubstep/water28/" + std::string(StepPathName(Path))).c_str(), Physics, Water28(),
            Path, 1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // A fixed count of frames: the untimed pauses would otherwise stretch a run to minutes.
    for (const auto& [Name, Pause, Frames] : {std::tuple{"AfterEviction", TPause::Eviction, 500},
                                              std::tuple{"AfterSleep", TPause::Sleep, 300}}) {
        benchmark::RegisterBenchmark((std::string(Name) + "/water28/" + FastestName).c_str(),
                                     PhysicsAfter, Water28(), Fastest, Pause)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(Frames);
    }
    for (const TBenchCloth& Cloth : {PresetCloths[0], PresetCloths[1]}) {
        for (TStepPath Path : {TStepPath::Plain, Fastest}) {
            benchmark::RegisterBenchmark(
                ("AtRest/" + std::string(Cloth.Name) + "/" + StepPathName(Path)).c_str(),
                PhysicsAtRest, Cloth, Path)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (const TBenchCloth& Cloth : PresetCloths) {
        benchmark::RegisterBenchmark(("Recenter/" + std::string(Cloth.Name)).c_str(), RecenterFrame,
                                     Cloth)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
} // namespace weft
