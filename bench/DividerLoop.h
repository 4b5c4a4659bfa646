// The loop that DividerLoop runs on one lane set. Include only in a translation unit that
// instantiates it for one lane set, inside the region compiled for that lane set's
// instruction set.
#pragma once

#include "DividerFloor.h"

#include <cstdint>

namespace weft {

// Lane K holds K.
template <class L> typename L::V LaneNumbers() {
    double Numbers[L::Width];
    for (int K = 0; K < L::Width; ++K) {
        Numbers[K] = K;
    }
    return L::Load(Numbers);
}

template <class L, TDividerOp Op> double RunDividerLoop(std::int64_t Rounds) {
    using V = typename L::V;
    constexpr int Chains = DividerChains;
    V X[Chains];
    V Sum[Chains];
    const V Step = L::Splat(0x1p-20);
    const V Divisor = L::Splat(1.0 + 0x1p-7 + 0x1p-30);
    for (int K = 0; K < Chains; ++K) {
        X[K] = L::Splat(1.0 + K / 16.0) + LaneNumbers<L>() * L::Splat(1.0 / 64.0);
        Sum[K] = L::Splat(0.0);
    }
    for (std::int64_t R = 0; R < Rounds; ++R) {
#pragma GCC unroll 12
        for (int K = 0; K < Chains; ++K) {
            X[K] = X[K] + Step;
            if constexpr (Op == TDividerOp::Divide) {
                Sum[K] = Sum[K] + X[K] / Divisor;
            } else {
                Sum[K] = Sum[K] + L::Sqrt(X[K]);
            }
        }
    }
    double Total = 0.0;
    for (int K = 0; K < Chains; ++K) {
        double Lanes[L::Width];
        L::Store(Lanes, Sum[K]);
        for (double Lane : Lanes) {
            Total += Lane;
        }
    }
    return Total;
}

template <class L> double RunDividerLoop(TDividerOp Op, std::int64_t Rounds) {
    return Op == TDividerOp::Divide ? RunDividerLoop<L, TDividerOp::Divide>(Rounds)
                                    : RunDividerLoop<L, TDividerOp::Root>(Rounds);
}

} // namespace weft
