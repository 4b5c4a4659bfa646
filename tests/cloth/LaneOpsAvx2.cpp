#include "LaneOps.h"

#if defined(__x86_64__)

// Every header the region needs comes first, compiled for the baseline (see TargetRegion.h).
#include <bit>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "cloth/TargetRegion.h"

WEFT_BEGIN_AVX2

#include "RunLaneOp.h"
#include "cloth/LanesAvx2.h"

namespace weft {

void RunLaneOpAvx2(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out) {
    RunLaneOp<TAvx2Lanes>(Op, In, Out);
}

} // namespace weft

WEFT_END_TARGET

#endif
