// An angle as a count of quarter turns and what is left of it, the reduction of Payne and Hanek
// in the words of FixedFraction.h, exact for every double: the bits of 2/pi and pi/2 it takes.
#pragma once

#include "geometry/FixedFraction.h"

#include <array>
#include <cstdint>

namespace weft {

// The bits of 2/pi after the point, the first word the most significant: enough for the
// reduction of every double with up to 15 words of fraction (SinCosMpfrTest checks them,
// and those of pi/2, against MPFR's).
inline constexpr std::uint64_t TwoOverPiWords[32] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08, 0x6599855f14a06840, 0x8dffd8804d732731, 0x06061556ca73a8c9,
    0x60e27bc08c6b47c4, 0x19c367cddce8092a, 0x8359c4768b961ca6, 0xddaf44d15719053e,
    0xa5ff07053f7e33e8, 0x32c2de4f98327dbb, 0xc33d26ef6b1e5ef8, 0x9f3a1f35caf27f1d};

// The bits of pi/2 - 1, the first word the most significant.
inline constexpr std::uint64_t HalfPiFractionWords[16] = {
    0x921fb54442d18469, 0x898cc51701b839a2, 0x52049c1114cf98e8, 0x04177d4c76273644,
    0xa29410f31c6809bb, 0xdf2a33679a748636, 0x605614dbe4be286e, 0x9fc26adadaa3848b,
    0xc90b6aecc4bcfd8d, 0xe89885d34c6fdad6, 0x17feb96de80d6fdb, 0xdc70d7f6b5133f4b,
    0x5d3e4822f8963fcc, 0x9250cca3d9c8b67b, 0x8400f97142c77e0b, 0x31b4906c38aba734};

// An angle M x 2^E (M < 2^53 whole, E at least -60, M x 2^E at least pi/4) as a count of
// quarter turns and what is left: M x 2^E x 2/pi = Q + (Negative ? -F : F) for a whole Q
// that leaves Quarter = Q mod 4, and F at most 1/2, fewer than two units below the exact
// value (Payne and Hanek's reduction: the words of 2/pi whose product with the angle is a
// multiple of 4 are skipped, and K + 2 words after them are multiplied in whole).
template <int K> struct TQuarterTurns {
    int Quarter = 0;
    bool Negative = false;
    TFixed<K> F;
};

template <int K> TQuarterTurns<K> ReduceToQuarterTurns(std::uint64_t M, int E) {
    constexpr int N = K + 2;
    // Word J of 2/pi weighs 2^(-64(J + 1)): its product with M x 2^E is a multiple of 4 for
    // every J below First.
    const int First = E >= 2 ? (E - 2) / 64 : 0;
    static_assert(N <= 17);
    std::array<std::uint64_t, N> Window{};
    for (int I = 0; I < N; ++I) {
        Window[static_cast<std::size_t>(I)] = TwoOverPiWords[First + N - 1 - I];
    }
    // P = M x Window, whose lowest FractionBits bits are below the point.
    std::array<std::uint64_t, N + 1> P{};
    std::uint64_t Carry = 0;
    for (int I = 0; I < N; ++I) {
        const TWideWord T = TWideWord{Window[static_cast<std::size_t>(I)]} * M + Carry;
        P[static_cast<std::size_t>(I)] = static_cast<std::uint64_t>(T);
        Carry = static_cast<std::uint64_t>(T >> 64);
    }
    P[N] = Carry;
    // At least 64K + 63 bits: the words of 2/pi left out add less than 2^53 units of P's
    // lowest bit, less than one unit of F.
    const int FractionBits = 64 * (First + N) - E;
    TQuarterTurns<K> R;
    for (int I = 0; I < K; ++I) {
        R.F.W[static_cast<std::size_t>(I)] = WordBits(P, FractionBits - 64 * K + 64 * I, 64);
    }
    R.Quarter = static_cast<int>(WordBits(P, FractionBits, 2));
    if ((R.F.W[K - 1] >> 63) != 0) {
        // At least a half: the next quarter turn, less 1 - F.
        R.F = FixedSub(TFixed<K>{}, R.F);
        R.Negative = true;
        R.Quarter = (R.Quarter + 1) & 3;
    }
    return R;
}

// pi/2 - 1 in K words.
template <int K> TFixed<K> HalfPiFraction() {
    static_assert(K <= 16);
    TFixed<K> R;
    for (int I = 0; I < K; ++I) {
        R.W[static_cast<std::size_t>(I)] = HalfPiFractionWords[K - 1 - I];
    }
    return R;
}

} // namespace weft
