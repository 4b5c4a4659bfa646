// One substep over the mesh held in a TWaveState, compiled once for each instruction set.
#pragma once

#include "cloth/WaveState.h"

namespace weft {

// Final: the last substep of a run, which also stores the force slots.
void WaveSubstepScalar(TWaveState& State, const TWaveConstants& C, bool Final);
#if defined(__x86_64__)
void WaveSubstepSse2(TWaveState& State, const TWaveConstants& C, bool Final);
// Only on a processor with AVX2, and with AVX-512F.
void WaveSubstepAvx2(TWaveState& State, const TWaveConstants& C, bool Final);
void WaveSubstepAvx512(TWaveState& State, const TWaveConstants& C, bool Final);
#endif

} // namespace weft
