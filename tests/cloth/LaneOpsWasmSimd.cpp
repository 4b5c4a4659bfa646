// Compiled with -msimd128, into the test program that links weftwasmsimd.
#include "LaneOps.h"

#if defined(__wasm_simd128__)

#include "RunLaneOp.h"
#include "cloth/LanesWasmSimd.h"

namespace weft {

void RunLaneOpWasmSimd(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out) {
    RunLaneOp<TWasmSimdLanes>(Op, In, Out);
}

} // namespace weft

#endif
