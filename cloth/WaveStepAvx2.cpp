#include "cloth/WaveSteps.h"

#if defined(__x86_64__)

// Everything the kernel includes comes first, compiled for the baseline processor: an inline
// function of a shared header compiled for AVX2 here could be the copy the linker keeps for
// the whole program.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "cloth/TargetRegion.h"

// AVX2 alone: no FMA, so nothing could be contracted even without -ffp-contract=off.
WEFT_BEGIN_AVX2

#include "cloth/LanesAvx2.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepAvx2(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TAvx2Lanes>(State, C, Stage, Final);
}

} // namespace weft

WEFT_END_TARGET

#endif
