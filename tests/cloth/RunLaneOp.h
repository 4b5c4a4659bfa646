// RunLaneOp for one lane set. Include only in a translation unit that instantiates it for one
// lane set, inside the region compiled for that lane set's instruction set, after LaneOps.h
// and every standard header this one includes.
#pragma once

#include "LaneOps.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace weft {

template <class L> void StoreLaneBits(std::uint64_t* Out, typename L::V A) {
    double Lanes[L::Width];
    L::Store(Lanes, A);
    std::memcpy(Out, Lanes, sizeof Lanes);
}

// A mask through Keep, the one operation that turns a mask into a value.
template <class L> void StoreMaskBits(std::uint64_t* Out, typename L::M A) {
    StoreLaneBits<L>(Out, L::Keep(A, L::Splat(std::bit_cast<double>(~std::uint64_t{0}))));
}

template <class L> void RunLaneOp(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out) {
    const typename L::V A = L::Load(In.A);
    const typename L::V B = L::Load(In.B);
    const typename L::M C = L::LoadMask(In.C);
    const typename L::M D = L::LoadMask(In.D);
    const auto Value = [Out](typename L::V R) { StoreLaneBits<L>(Out, R); };
    const auto Mask = [Out](typename L::M R) { StoreMaskBits<L>(Out, R); };
    switch (Op) {
    case TLaneOp::Load:
        return Value(A);
    case TLaneOp::Splat:
        return Value(L::Splat(In.A[0]));
    case TLaneOp::LoadMask:
        return Mask(C);
    case TLaneOp::Add:
        return Value(A + B);
    case TLaneOp::Subtract:
        return Value(A - B);
    case TLaneOp::Multiply:
        return Value(A * B);
    case TLaneOp::Divide:
        return Value(A / B);
    case TLaneOp::Negate:
        return Value(-A);
    case TLaneOp::Sqrt:
        return Value(L::Sqrt(A));
    case TLaneOp::Abs:
        return Value(L::Abs(A));
    case TLaneOp::SignOf:
        return Value(L::SignOf(A));
    case TLaneOp::NegativeZero:
        return Mask(L::NegativeZero(A));
    case TLaneOp::Greater:
        return Mask(L::Greater(A, B));
    case TLaneOp::Less:
        return Mask(L::Less(A, B));
    case TLaneOp::Positive:
        return Mask(L::Positive(A));
    case TLaneOp::NotBelow:
        return Mask(L::NotBelow(A, B));
    case TLaneOp::And:
        return Mask(L::And(C, D));
    case TLaneOp::Either:
        return Mask(L::Either(C, D));
    case TLaneOp::Any:
        Out[0] = L::Any(C) ? 1 : 0;
        return;
    case TLaneOp::Select:
        return Value(L::Select(C, A, B));
    case TLaneOp::Keep:
        return Value(L::Keep(C, A));
    case TLaneOp::Or:
        return Value(L::Or(A, B));
    case TLaneOp::Xor:
        return Value(L::Xor(A, B));
    // The lane sets without these give their definition (LanesScalar.h).
    case TLaneOp::LoadWhere:
        if constexpr (L::Masked) {
            return Value(L::LoadWhere(C, In.A));
        } else {
            return Value(L::Keep(C, A));
        }
    case TLaneOp::StoreWhere:
        if constexpr (L::Masked) {
            double Memory[MaxLanes];
            std::memcpy(Memory, In.B, sizeof Memory);
            L::StoreWhere(C, Memory, A);
            std::memcpy(Out, Memory, sizeof(double) * L::Width);
            return;
        } else {
            return Value(L::Select(C, A, B));
        }
    case TLaneOp::SubWhere:
        if constexpr (L::Masked) {
            return Value(L::SubWhere(C, A, B));
        } else {
            return Value(L::Keep(C, A) - L::Keep(C, B));
        }
    case TLaneOp::Count:
        break;
    }
}

} // namespace weft
