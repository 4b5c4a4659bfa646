#include "DividerFloor.h"

#if defined(__x86_64__)

// As in the wave kernels: what the loop includes first is compiled for the baseline processor.
#include <cstdint>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

#include "DividerLoop.h"
#include "cloth/LanesAvx2.h"

namespace weft {

double DividerLoopAvx2(TDividerOp Op, std::int64_t Rounds) {
    return RunDividerLoop<TAvx2Lanes>(Op, Rounds);
}

} // namespace weft

#pragma GCC pop_options

#endif
