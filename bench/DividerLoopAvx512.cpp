#include "DividerFloor.h"

#if defined(__x86_64__)

// As in the wave kernels: what the loop includes first is compiled for the baseline processor.
#include <cstdint>
#include <immintrin.h>

// Clang gives every function that follows the target attribute instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
// The compiler's own _mm512_undefined_pd, behind _mm512_sqrt_pd, initialises a vector from
// itself on purpose; GCC 12 then warns in a loop of nothing but roots.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "DividerLoop.h"
#include "cloth/LanesAvx512.h"

namespace weft {

double DividerLoopAvx512(TDividerOp Op, std::int64_t Rounds) {
    return RunDividerLoop<TAvx512Lanes>(Op, Rounds);
}

} // namespace weft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
