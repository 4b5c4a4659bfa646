// The cloth of a benchmark: built as Start builds it, knocked, and set shivering so that every
// spring is stretched or compressed and each step does its full work.
#pragma once

#include "cloth/FastPhysics.h"

#include <cstdint>
#include <vector>

namespace weft {

struct TBenchCloth {
    const char* Name;
    int Preset; // material index 0 ("normal") to 4 ("water"); -1 the material of program start
    int Grid;   // nodes a side; 0: the preset's own
};

// The preset grids as the window runs them, and larger grids of "normal" to show how the cost
// grows.
extern const std::vector<TBenchCloth> PresetCloths;
extern const std::vector<TBenchCloth> AllCloths;

// Puts the core back to its start, then builds and knocks the cloth. A preset grid gets the
// view of a 441 x 329 paint box (or the current frame buffers' view, when there are any);
// a larger grid a view ten pixels a node wide, so that its rest length is 10 and it stays in
// view. Frames of substeps with recentering follow, so that the cloth is in motion.
void SetUpCloth(const TBenchCloth& Cloth, int Frames = 5);
std::int64_t NodeCount();

// The paths this processor runs, Plain first.
std::vector<TStepPath> BenchPaths();

} // namespace weft
