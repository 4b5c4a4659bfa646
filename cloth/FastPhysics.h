// The substeps of a frame, run many at a time: the nodes are gathered into arrays ordered by
// wave (WaveLayout.h), the nodes of a wave are stepped side by side in vector lanes, and the
// results are written back to the nodes once.
#pragma once

#include <cstdint>

namespace weft {

// How the substeps are run: Plain calls Substep; the others run the wave kernel one node at a
// time (Scalar), two (Sse2, and WasmSimd on WebAssembly in a program that links it, see
// cloth/WasmSimdPath.h), four (Avx2) or eight (Avx512).
enum class TStepPath : std::int32_t { Plain, Scalar, Sse2, Avx2, Avx512, WasmSimd };

// "Plain", "Scalar", "Sse2", "Avx2", "Avx512" or "WasmSimd".
const char* StepPathName(TStepPath Path);
// Whether this processor can run Path.
bool StepPathAvailable(TStepPath Path);
// The widest path this processor can run.
TStepPath FastestStepPath();

// Why a run took the plain step rather than the path it was asked for.
enum class TStepFallback : std::int32_t {
    None,         // the path asked for ran
    NothingToRun, // no mesh, or no substeps: nothing ran
    Unavailable,  // this processor cannot run the path, or this build has no kernel for it
    NotAGrid,     // the rows differ in length, or there are fewer than two rows or columns
    NotBuilt,     // a node's links, Params or Mass are not those of a grid BuildMesh makes
    NotFinite,    // a constant of the run is not finite (a setting, Params or Mass of the nodes)
    Checked,      // a processor without floating-point flags (WebAssembly), and a run that could
                  // raise one: the plain step ran in checked numbers (cloth/CheckedSteps.h)
};

// "None", "NothingToRun", "Unavailable", "NotAGrid", "NotBuilt", "NotFinite" or "Checked".
const char* StepFallbackName(TStepFallback Why);

// What a run did: the path that ran the substeps, and why it is not the one asked for. Plain
// asked for runs as {Plain, None}; a fallback runs as {Plain, Why}; nothing run is {Plain,
// NothingToRun}.
struct TStepReport {
    TStepPath Ran = TStepPath::Plain;
    TStepFallback Why = TStepFallback::None;

    bool operator==(const TStepReport&) const = default;
};

// Runs Count substeps on Mesh with exactly the results of calling Substep(*Mesh) Count times:
// the positions, velocities, normals and force slots of every node, MaxStep, Halted and the
// floating-point error flags raised. Does nothing without a mesh or when Count <= 0.
TStepReport RunSubsteps(std::int32_t Count);
// The same on the given path; where that path cannot run (TStepFallback), the substeps run as
// Plain and the report says why.
TStepReport RunSubstepsOn(TStepPath Path, std::int32_t Count);

} // namespace weft
