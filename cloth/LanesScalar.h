// One node at a time: the lane operations of the wave kernel on plain doubles, for any machine.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace weft {

struct TScalarLanes {
    using V = double;
    using M = bool;
    static constexpr int Width = 1;
    static constexpr bool Masked = false;

    static V Load(const double* P) { return *P; }
    static void Store(double* P, V A) { *P = A; }
    static V Splat(double A) { return A; }
    static V Iota() { return 0.0; }
    // A word that is all ones, or zero.
    static M LoadMask(const std::uint64_t* P) { return *P != 0; }
    static V Sqrt(V A) { return std::sqrt(A); }
    static V Abs(V A) { return std::fabs(A); }
    // A zero with the sign of A.
    static V SignOf(V A) { return std::copysign(0.0, A); }
    // Whether A is -0.
    static M NegativeZero(V A) { return A == 0.0 && std::signbit(A); }
    // The comparison of the plain step: an unordered operand raises the invalid flag.
    static M Greater(V A, V B) { return A > B; }
    // A length above zero; a NaN length raises nothing here.
    static M Positive(V A) { return std::isgreater(A, 0.0); }
    // Only for small whole numbers.
    static M Less(V A, V B) { return A < B; }
    // A >= B, or either is NaN; quiet: raises no flag.
    static M NotBelow(V A, V B) { return !std::isless(A, B); }
    static M And(M A, M B) { return A && B; }
    static M Either(M A, M B) { return A || B; }
    static bool Any(M A) { return A; }
    static V Select(M C, V A, V B) { return C ? A : B; }
    // A where C holds, +0 elsewhere.
    static V Keep(M C, V A) { return C ? A : 0.0; }
    // The bits of A and B or-ed: keeps a value alive without arithmetic that could raise a flag.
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
