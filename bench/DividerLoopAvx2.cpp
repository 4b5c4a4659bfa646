/*
 * Runs the divider loop on AVX2 lanes.
 */
#include "DividerFloor.h"

#if defined(__x86_64__)

#include <cstdint>
#include <immintrin.h>

#include "cloth/TargetRegion.h"

// The system headers come before this, so their code keeps the baseline target.
WEFT_BEGIN_AVX2

#include "DividerLoop.h"
#include "cloth/LanesAvx2.h"

namespace weft {

double DividerLoopAvx2(TDividerOp Op, std::int64_t Rounds) {
    return RunDividerLoop<TAvx2Lanes>(Op, Rounds);
}

} // namespace weft

WEFT_END_TARGET

#endif
