// Fractions held exactly in K words of 64 bits: only integer arithmetic, so every processor
// gives the same bits. The reduction of an angle to its quarter turn (QuarterTurns.h) and the
// exact sine and cosine (SinCos.cpp) work in them.
//
// A TFixed<K> is the integer of its words (word 0 the least significant) times 2^(-64K): a
// value in [0, 1), whose unit is the last word's lowest bit.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace weft {

template <int K> struct TFixed { std::array<std::uint64_t, K> W{}; };

__extension__ typedef unsigned __int128 TWideWord;

template <int K> bool FixedIsZero(const TFixed<K>& A) {
    for (const std::uint64_t Word : A.W) {
        if (Word != 0) {
            return false;
        }
    }
    return true;
}

// A + B, which must be below 1.
template <int K> TFixed<K> FixedAdd(const TFixed<K>& A, const TFixed<K>& B) {
    TFixed<K> R;
    std::uint64_t Carry = 0;
    for (int I = 0; I < K; ++I) {
        const TWideWord S = TWideWord{A.W[I]} + B.W[I] + Carry;
        R.W[I] = static_cast<std::uint64_t>(S);
        Carry = static_cast<std::uint64_t>(S >> 64);
    }
    return R;
}

// A - B modulo 1: for A >= B, the difference; 1 - B for A = 0.
template <int K> TFixed<K> FixedSub(const TFixed<K>& A, const TFixed<K>& B) {
    TFixed<K> R;
    std::uint64_t Borrow = 0;
    for (int I = 0; I < K; ++I) {
        const TWideWord D = TWideWord{A.W[I]} - B.W[I] - Borrow;
        R.W[I] = static_cast<std::uint64_t>(D);
        Borrow = static_cast<std::uint64_t>(D >> 64) != 0 ? 1 : 0;
    }
    return R;
}

// A x B, less than one unit below the exact product.
template <int K> TFixed<K> FixedMul(const TFixed<K>& A, const TFixed<K>& B) {
    std::array<std::uint64_t, 2 * K> P{};
    for (int I = 0; I < K; ++I) {
        std::uint64_t Carry = 0;
        for (int J = 0; J < K; ++J) {
            const TWideWord T = TWideWord{A.W[I]} * B.W[J] + P[I + J] + Carry;
            P[I + J] = static_cast<std::uint64_t>(T);
            Carry = static_cast<std::uint64_t>(T >> 64);
        }
        P[I + K] = Carry;
    }
    TFixed<K> R;
    for (int I = 0; I < K; ++I) {
        R.W[I] = P[I + K];
    }
    return R;
}

// A / D for a whole D > 0, less than one unit below the exact quotient.
template <int K> TFixed<K> FixedDiv(const TFixed<K>& A, std::uint64_t D) {
    TFixed<K> R;
    std::uint64_t Rest = 0;
    for (int I = K - 1; I >= 0; --I) {
        const TWideWord T = (TWideWord{Rest} << 64) | A.W[I];
        R.W[I] = static_cast<std::uint64_t>(T / D);
        Rest = static_cast<std::uint64_t>(T % D);
    }
    return R;
}

// Bits From to From + Count - 1 (From at least 0, Count 1 to 64) of a number of N words, as an
// integer; bits beyond the words read as zeros.
template <std::size_t N>
std::uint64_t WordBits(const std::array<std::uint64_t, N>& W, int From, int Count) {
    const std::size_t Word = static_cast<std::size_t>(From / 64);
    const int Shift = From % 64;
    std::uint64_t R = Word < N ? W[Word] >> Shift : 0;
    if (Shift != 0 && Word + 1 < N) {
        R |= W[Word + 1] << (64 - Shift);
    }
    return Count == 64 ? R : R & ((std::uint64_t{1} << Count) - 1);
}

// The index of the highest bit set; -1 for zero.
template <std::size_t N> int TopBit(const std::array<std::uint64_t, N>& W) {
    for (int I = static_cast<int>(N) - 1; I >= 0; --I) {
        if (W[I] != 0) {
            return 64 * I + 63 - std::countl_zero(W[I]);
        }
    }
    return -1;
}

} // namespace weft
