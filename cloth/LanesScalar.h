// The lanes of the wave kernel, and what every lane set must do; TScalarLanes below, one node
// at a time on plain doubles for any machine, is the definition.
//
// A lane set (TScalarLanes, TSse2Lanes, TAvx2Lanes, TAvx512Lanes, TWasmSimdLanes) steps Width
// nodes side by side. V holds a double per lane and takes the arithmetic + - * / and unary - of
// binary64, rounded to nearest, lane by lane; M holds a condition per lane. Every operation acts
// on each lane alone (but Splat and Any), gives in it the bits TScalarLanes gives, and raises
// the floating-point flags that TScalarLanes raises for any of the lanes, for every operand:
// zeros of both signs, subnormals (nothing flushes them to zero), infinities and NaNs. Of two
// NaN operands, the arithmetic may pass on either (the order of a commutative operation's
// operands is the compiler's); no operand is ever a signalling NaN, which the step never makes.
//
//   Load, Store     Width doubles from or to P, which need not be aligned.
//   Splat           A in every lane.
//   LoadMask        Width words from P, each all ones (the lane holds) or zero.
//   Sqrt            The correctly rounded root: invalid below -0, inexact as it rounds.
//   Abs, SignOf     A without its sign; a zero with the sign of A. Bits only: no flag.
//   NegativeZero    Whether A is -0. Quiet: no flag.
//   Greater, Less   A > B, A < B. Signalling, as the plain step's comparisons: invalid where
//                   either is NaN.
//   Positive        A > 0. Quiet: a NaN is not positive, and raises nothing.
//   NotBelow        Not A < B: A >= B, or either is NaN. Quiet.
//   And, Either     Both conditions, either condition.
//   Any             Whether the condition holds in some lane.
//   Select, Keep    A where C holds, else B; A where C holds, else +0. Bits only: no flag.
//   Or, Xor         The bits of A and B or-ed, xor-ed: no flag, whatever they hold.
//
// A lane set whose Masked is true (AVX2, AVX-512F) can leave lanes out, so that the kernel may
// sweep folded runs, where a lane outside C holds a node that is not being stepped:
//   LoadWhere       Load where C holds, +0 elsewhere; the lanes outside C are not read.
//   StoreWhere      Store where C holds; the other lanes keep what they hold, though they may
//                   be read and written back (AVX2 does): all Width doubles from P must be
//                   memory that nothing else writes meanwhile.
//   SubWhere        A - B where C holds, +0 elsewhere; only the lanes of C can raise a flag.
// Their definition is Keep(C, *P), Select(C, A, *P) and Keep(C, A) - Keep(C, B).
//
// tests/cloth/LanesTest.cpp holds every lane set this processor has to this, operation by
// operation, on every lane.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace weft {

struct TScalarLanes {
    using V = double;
    using M = bool;
    static constexpr int Width = 1;
    // Without LoadWhere, StoreWhere and SubWhere.
    static constexpr bool Masked = false;

    static V Load(const double* P) { return *P; }
    static void Store(double* P, V A) { *P = A; }
    static V Splat(double A) { return A; }
    static M LoadMask(const std::uint64_t* P) { return *P != 0; }
    static V Sqrt(V A) { return std::sqrt(A); }
    static V Abs(V A) { return std::fabs(A); }
    static V SignOf(V A) { return std::copysign(0.0, A); }
    static M NegativeZero(V A) { return std::bit_cast<std::uint64_t>(A) == std::uint64_t{1} << 63; }
    static M Greater(V A, V B) { return A > B; }
    static M Less(V A, V B) { return A < B; }
    static M Positive(V A) { return std::isgreater(A, 0.0); }
    static M NotBelow(V A, V B) { return !std::isless(A, B); }
    static M And(M A, M B) { return A && B; }
    static M Either(M A, M B) { return A || B; }
    static bool Any(M A) { return A; }
    static V Select(M C, V A, V B) { return C ? A : B; }
    static V Keep(M C, V A) { return C ? A : 0.0; }
    static V Or(V A, V B) {
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(A) |
                                     std::bit_cast<std::uint64_t>(B));
    }
    static V Xor(V A, V B) {
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(A) ^
                                     std::bit_cast<std::uint64_t>(B));
    }
};

} // namespace weft
