#include "cloth/WaveSteps.h"

#if defined(__x86_64__)

// As in WaveStepAvx2.cpp: every header the kernel needs is compiled for the baseline first.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC 12's _mm512_undefined_pd, behind _mm512_sqrt_pd, initialises a variable with itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "cloth/LanesAvx512.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepAvx512(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TAvx512Lanes>(State, C, Stage, Final);
}

} // namespace weft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
