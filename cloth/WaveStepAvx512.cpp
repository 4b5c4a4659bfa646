#include "cloth/WaveSteps.h"

#if defined(__x86_64__)

// As in WaveStepAvx2.cpp: every header the kernel needs is compiled for the baseline first.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "cloth/TargetRegion.h"

WEFT_BEGIN_AVX512

#include "cloth/LanesAvx512.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepAvx512(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TAvx512Lanes>(State, C, Stage, Final);
}

} // namespace weft

WEFT_END_TARGET

#endif
