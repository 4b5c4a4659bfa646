// The cloth of a benchmark: built as Start builds it, recentred, knocked with a fixed seed and
// set shivering, so that every spring is stretched or compressed and each step does its full
// work. The state it is saved in is put back, untimed, before every timed frame, so that every
// repetition times the same moving cloth.
#pragma once

#include "cloth/FastPhysics.h"
#include "cloth/Node.h"
#include "geometry/Vec3.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace weft {

struct TBenchCloth {
    const char* Name;
    int Preset; // material index 0 ("normal") to 4 ("water"); -1 the material of program start
    int Grid;   // nodes a side; 0: the preset's own
};

// Every material at its own grid, as the window runs it.
extern const std::vector<TBenchCloth> PresetCloths;
// The preset grids, and "normal" at 28 nodes a side (the largest preset grid, whose springs
// divide, unlike those of "water") and at larger grids, to show how the cost grows.
extern const std::vector<TBenchCloth> AllCloths;
// "water" at 28 nodes a side, the largest preset grid.
const TBenchCloth& Water28();

// Everything a frame reads and writes in the core: every node of the mesh with its trail, and
// the shared results of the step and the recentering.
class TSavedCloth {
public:
    void Save();
    // Puts the nodes and the shared state back as Save found them. The mesh must be the one
    // that was saved.
    void Restore() const;

private:
    // MaxStep, Halted, AtRest, TickCount and the results of the last recentering.
    using TShared = std::tuple<double, bool, bool, std::int32_t, TVec3, TVec3, TVec3, TVec3, TVec3>;

    std::vector<TD3Node*> Nodes;
    std::vector<TD3Node> Copies;
    TShared Shared;
};

// Puts the core back to its start, then builds, knocks and shivers the cloth and runs Frames
// frames of the timer (substeps, recentering and, with frame buffers, drawing), so that the
// waves have spread and the trails are live. A preset grid gets the view of a 441 x 329 paint
// box (or the current frame buffers' view, when there are any); a larger grid a view ten
// pixels a node wide, so that its rest length is 10 and it stays in view.
// Not Knocked: the cloth as Start builds it, which stays at rest to the bit.
void SetUpCloth(const TBenchCloth& Cloth, int Frames = 6, bool Knocked = true);
std::int64_t NodeCount();

// Why the cloth's trails would not be drawn in the next frame, or nullptr when they would and
// some have length: "water" draws none, by design, and has nothing to answer here.
const char* NoLiveTrails();

// The processor time of the calling thread, in seconds. The timed part of every case is
// measured with it: what the code costs, whatever else the machine runs meanwhile.
double ThreadSeconds();

// Runs Part as the timed part of one iteration of a case with manual time; its seconds.
template <class TPart> double TimeIteration(benchmark::State& State, TPart&& Part) {
    const double Begin = ThreadSeconds();
    Part();
    const double Seconds = ThreadSeconds() - Begin;
    State.SetIterationTime(Seconds);
    return Seconds;
}

// Stops the case with an error, and says so, when the frame just run did not move the cloth or
// left it halted: a timed frame of a cloth at rest, or of one that left the view, measures
// less than the window's work.
bool StopUnlessMoving(benchmark::State& State);

// Stops the case with an error, and says why, when a frame asked of Path ran on another: the
// figures of a fast path that fell back to the plain step would be the plain step's.
bool StopUnlessRanOn(benchmark::State& State, TStepPath Path, const TStepReport& Report);

// The paths this processor runs, Plain first.
std::vector<TStepPath> BenchPaths();

} // namespace weft
