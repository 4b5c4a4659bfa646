/*
 * Instantiates the divider loop for SSE2, which x86-64 always has, so no target region is needed.
 */
#include "DividerFloor.h"

#if defined(__x86_64__)

#include <cstdint>
#include <immintrin.h>

#include "DividerLoop.h"
#include "cloth/LanesSse2.h"

namespace weft {

double DividerLoopSse2(TDividerOp Op, std::int64_t Rounds) {
    return RunDividerLoop<TSse2Lanes>(Op, Rounds);
}

} // namespace weft

#endif
