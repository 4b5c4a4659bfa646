// A stage of a run of substeps over the mesh held in a TWaveState, compiled once for each
// instruction set.
#pragma once

#include "cloth/WaveState.h"

namespace weft {

using TWaveSubstep = void (*)(TWaveState&, const TWaveConstants&, TWaveStage, bool);

// Final: the stage holds nodes of the last substep of a run, and stores the normals and the
// force slots of all its nodes (those of the substep before are stored again later).
void WaveSubstepScalar(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final);
#if defined(__x86_64__)
void WaveSubstepSse2(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final);
// Only on a processor with AVX2, and with AVX-512F.
void WaveSubstepAvx2(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final);
void WaveSubstepAvx512(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final);
#endif
#if defined(__wasm__)
// Only in a program that links weftwasmsimd (WasmSimdPath.h).
void WaveSubstepWasmSimd(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final);
#endif

} // namespace weft
