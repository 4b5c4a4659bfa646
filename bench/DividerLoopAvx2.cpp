#include "DividerFloor.h"

#if defined(__x86_64__)

// As in the wave kernels: what the loop includes first is compiled for the baseline processor.
#include <cstdint>
#include <immintrin.h>

// Clang gives every function that follows the target attribute instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "DividerLoop.h"
#include "cloth/LanesAvx2.h"

namespace weft {

double DividerLoopAvx2(TDividerOp Op, std::int64_t Rounds) {
    return RunDividerLoop<TAvx2Lanes>(Op, Rounds);
}

} // namespace weft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
