// Compiled only into the target weftwasmsimd, with -msimd128 (WasmSimdPath.h).
#include "cloth/WasmSimdPath.h"

#if defined(__wasm_simd128__)

#include "cloth/LanesWasmSimd.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepWasmSimd(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TWasmSimdLanes>(State, C, Stage, Final);
}

// Replaces the weak definition in weftcore, which gives none.
TWaveSubstep LinkedWasmSimdSubstep() {
    return WaveSubstepWasmSimd;
}

} // namespace weft

#endif
