// The cloth of a benchmark: built as Start builds it, recentred, knocked with a fixed seed and
// set shivering, so that every spring is stretched or compressed and each step does its full
// work. The state it is saved in is put back, untimed, before every timed frame, so that every
// repetition times the same moving cloth.
#pragma once

#include "cloth/FastPhysics.h"
#include "cloth/Node.h"
#include "geometry/Vec3.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace weft {

struct TBenchCloth {
    std::string Name;
    int Preset; // index of the material list's item (cloth/Materials.h); -1 the material of
                // program start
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

// Why the frame just run did less than the window's work, or nullptr: it left the cloth halted
// (out of the view), or did not move it (a cloth at rest).
const char* NotMoving();
// Why a frame asked of Path measures another path ("Avx2 was asked for, Plain ran (NotBuilt)"),
// or empty when it ran on Path: the figures of a fast path that fell back to the plain step
// would be the plain step's.
std::string NotRanOn(TStepPath Path, const TStepReport& Report);

} // namespace weft
