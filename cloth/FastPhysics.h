// The substeps of a frame, run many at a time: the nodes are gathered into arrays ordered by
// wave (WaveLayout.h), the nodes of a wave are stepped side by side in vector lanes, and the
// results are written back to the nodes once.
#pragma once

#include <cstdint>

namespace weft {

// How the substeps are run: Plain calls Substep; the others run the wave kernel one node at a
// time (Scalar), two (Sse2), four (Avx2) or eight (Avx512).
enum class TStepPath : std::int32_t { Plain, Scalar, Sse2, Avx2, Avx512 };

// "Plain", "Scalar", "Sse2", "Avx2" or "Avx512".
const char* StepPathName(TStepPath Path);
// The nodes Path steps side by side: 1, 2, 4 or 8; 0 for Plain, which steps them one by one
// through the links.
std::int32_t StepPathWidth(TStepPath Path);
// Whether this processor can run Path.
bool StepPathAvailable(TStepPath Path);
// The widest path this processor can run.
TStepPath FastestStepPath();

// Runs Count substeps on Mesh with exactly the results of calling Substep(*Mesh) Count times:
// the positions, velocities, normals and force slots of every node, MaxStep, Halted and the
// floating-point error flags raised. Does nothing without a mesh or when Count <= 0.
void RunSubsteps(std::int32_t Count);
// The same on the given path; a path this processor cannot run, a mesh that is not a complete
// grid, nodes that differ in Params or Mass, or settings that are not finite, run as Plain.
void RunSubstepsOn(TStepPath Path, std::int32_t Count);

} // namespace weft
