// The lane operations as LanesTest runs them: one entry point per lane set, which takes its
// operands from arrays of lanes and gives its result as the bits of each lane.
#pragma once

#include <cstdint>

namespace weft {

// Every operation of a lane set (cloth/LanesScalar.h), and the arithmetic the kernel does on
// its values.
enum class TLaneOp : std::int32_t {
    Load, // then Store, as every other operation is
    Splat,
    LoadMask,
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Sqrt,
    Abs,
    SignOf,
    NegativeZero,
    Greater,
    Less,
    Positive,
    NotBelow,
    And,
    Either,
    Any,
    Select,
    Keep,
    Or,
    Xor,
    LoadWhere, // then only the lane sets whose Masked is true
    StoreWhere,
    SubWhere,
    Count
};

inline constexpr int MaxLanes = 8;

// The operands, lane by lane: values A and B, masks C and D (words all ones or zero). StoreWhere
// stores A over a copy of B.
struct TLaneOperands {
    double A[MaxLanes];
    double B[MaxLanes];
    std::uint64_t C[MaxLanes];
    std::uint64_t D[MaxLanes];
};

// Runs Op on the lanes of In and writes the bits of each lane of its result to Out: a value
// as it is, a mask as all ones or zero; Any's answer is 1 or 0 in Out[0].
using TLaneRun = void (*)(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out);

#if defined(__x86_64__)
// Only on a processor with AVX2, and with AVX-512F.
void RunLaneOpAvx2(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out);
void RunLaneOpAvx512(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out);
#endif
#if defined(__wasm__)
// Only in a test program that links weftwasmsimd.
void RunLaneOpWasmSimd(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out);
#endif

} // namespace weft
