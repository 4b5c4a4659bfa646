#include "geometry/SinCos.h"

#include "geometry/FixedFraction.h"
#include "geometry/QuarterTurns.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>

// How both work. The angle is |A| = M x 2^E. Below 2^-27 the sine rounds to A and the cosine
// to 1: A^3 / 6 is below half the last place of A (a quarter, where A is a power of two, whose
// gap below is half the one above), A^2 / 2 below 2^-55, half the gap below 1. Below pi/4 the
// angle is its own reduced angle R. Above, |A| x 2/pi = Q + F exactly enough
// (ReduceToQuarterTurns), with |F| <= 1/2, and R = F x pi/2; no double lies nearer a multiple
// of pi/2 than 2^-62 (the closest, 6381956970095103 x 2^797, is about 2^-60.9 from one), so F
// keeps all but its last bits. Then the sine and cosine of |R| (in double-double from the
// nearest of 26 points, or in fixed point by their series), in the quarter turn Q with the
// signs of A and R.

namespace weft {
namespace {

// ---- The fast path: double-double arithmetic (Dekker's and Knuth's exact sums and products,
// no fused multiply-add), so the bits are the same with and without an FMA unit.

struct TDouble2 {
    double Hi = 0.0;
    double Lo = 0.0;
};

// A + B exactly, for |A| >= |B| or A = 0.
constexpr TDouble2 FastTwoSum(double A, double B) {
    const double S = A + B;
    return {S, B - (S - A)};
}

constexpr TDouble2 TwoSum(double A, double B) {
    const double S = A + B;
    const double BB = S - A;
    return {S, (A - (S - BB)) + (B - BB)};
}

// Veltkamp's split of A into two halves of 26 bits.
constexpr TDouble2 Split(double A) {
    const double C = 134217729.0 * A; // 2^27 + 1
    const double Hi = C - (C - A);
    return {Hi, A - Hi};
}

// A x B exactly (Dekker), for products far from overflow and underflow.
constexpr TDouble2 TwoProduct(double A, double B) {
    const double P = A * B;
    const TDouble2 X = Split(A);
    const TDouble2 Y = Split(B);
    const double E = ((X.Hi * Y.Hi - P) + X.Hi * Y.Lo + X.Lo * Y.Hi) + X.Lo * Y.Lo;
    return {P, E};
}

constexpr TDouble2 Mul(TDouble2 A, TDouble2 B) {
    TDouble2 P = TwoProduct(A.Hi, B.Hi);
    P.Lo += A.Hi * B.Lo + A.Lo * B.Hi;
    return FastTwoSum(P.Hi, P.Lo);
}

// A / D for a small whole D.
constexpr TDouble2 DivWhole(TDouble2 A, double D) {
    const double Q = A.Hi / D;
    const TDouble2 P = TwoProduct(Q, D);
    const double Rest = ((A.Hi - P.Hi) - P.Lo) + A.Lo;
    return FastTwoSum(Q, Rest / D);
}

// 1 - A, for 0 <= A <= 1/2.
constexpr TDouble2 OneLess(TDouble2 A) {
    TDouble2 S = TwoSum(1.0, -A.Hi);
    S.Lo -= A.Lo;
    return FastTwoSum(S.Hi, S.Lo);
}

// A + B, for sums that do not cancel: |A + B| at least a third of the larger.
constexpr TDouble2 Add(TDouble2 A, TDouble2 B) {
    TDouble2 S = TwoSum(A.Hi, B.Hi);
    S.Lo += A.Lo + B.Lo;
    return FastTwoSum(S.Hi, S.Lo);
}

constexpr TDouble2 Negated(TDouble2 A) {
    return {-A.Hi, -A.Lo};
}

// The series of sin(T) / T and cos(T) in Z = T^2, by Horner's rule: each step is
// 1 - Z x (the next) / (2k (2k + 1)), or / ((2k - 1) 2k), the division a product with the
// reciprocal in double-double; the steps from PlainFrom on, whose terms are below 2^-60 of
// the sum, in plain doubles.
constexpr int MostTerms = 15;

struct TSteps {
    TDouble2 Sin[MostTerms + 1];
    TDouble2 Cos[MostTerms + 1];
};

constexpr TSteps Steps = [] {
    TSteps R{};
    for (int K = 1; K <= MostTerms; ++K) {
        R.Sin[K] = DivWhole({1.0, 0.0}, (2.0 * K) * (2.0 * K + 1.0));
        R.Cos[K] = DivWhole({1.0, 0.0}, (2.0 * K - 1.0) * (2.0 * K));
    }
    return R;
}();

// 1 - Z x Steps[1] x (1 - Z x Steps[2] x (... (1 - Z x Steps[Terms]))).
constexpr TDouble2 Series(TDouble2 Z, const TDouble2* Steps, int Terms, int PlainFrom) {
    double T = 1.0;
    for (int K = Terms; K >= PlainFrom; --K) {
        T = 1.0 - Z.Hi * T * Steps[K].Hi;
    }
    TDouble2 S{T, 0.0};
    for (int K = PlainFrom - 1; K >= 1; --K) {
        S = OneLess(Mul(Mul(Z, S), Steps[K]));
    }
    return S;
}

// The sine and cosine of the points I / 32 up to pi/4 (I = 25), worked out with the build:
// the series up to Z^14 / 29! and Z^15 / 30!, within 2^-100 relative (the terms from the
// ninth on are below 2^-54 of the sum, the last left out below 2^-112).
constexpr int PointsPerUnit = 32;
constexpr int Points = 26;

// A sine and a cosine in double-double.
struct TSinCos2 {
    TDouble2 Sin;
    TDouble2 Cos;
};

constexpr std::array<TSinCos2, Points> PointTable = [] {
    std::array<TSinCos2, Points> R{};
    for (int I = 0; I < Points; ++I) {
        const TDouble2 A{static_cast<double>(I) / PointsPerUnit, 0.0};
        const TDouble2 Z = Mul(A, A);
        R[static_cast<std::size_t>(I)] = {Mul(A, Series(Z, Steps.Sin, 14, 9)),
                                          Series(Z, Steps.Cos, 15, 9)};
    }
    return R;
}();

// The sine and cosine of R, 0 <= R <= pi/4 (and a little above), as those of the nearest point
// A and of T = R - A, |T| <= 1/64: sin A cos T + cos A sin T, cos A cos T - sin A sin T. With
// Z = T^2 <= 2^-12 the series of T take terms up to Z^6 / 13! and Z^7 / 14! (the next below
// 2^-124), from the fourth on in plain doubles. Neither sum cancels: from the first point on,
// sin A cos T is at least twice |cos A sin T|, and cos A at least 0.7.
TSinCos2 SinCosOfReduced(TDouble2 R) {
    const int I = static_cast<int>(R.Hi * PointsPerUnit + 0.5);
    // Exact: R.Hi is within 1/64 of I / 32, and at most twice it.
    const TDouble2 T = TwoSum(R.Hi - static_cast<double>(I) / PointsPerUnit, R.Lo);
    const TDouble2 Z = Mul(T, T);
    const TDouble2 SinT = Mul(T, Series(Z, Steps.Sin, 6, 4));
    const TDouble2 CosT = Series(Z, Steps.Cos, 7, 4);
    const TSinCos2& P = PointTable[static_cast<std::size_t>(I)];
    return {Add(Mul(P.Sin, CosT), Mul(P.Cos, SinT)),
            Add(Mul(P.Cos, CosT), Negated(Mul(P.Sin, SinT)))};
}

// pi/2 as the double nearest it and the double nearest the rest.
constexpr TDouble2 HalfPi{0x1.921fb54442d18p0, 0x1.1a62633145c07p-54};

// A bound on the relative error of the fast path: the reduction's F to 106 bits (2^-105) and
// its product with pi/2 (2^-104); the point's sine and cosine (2^-100); three steps of each
// series of T, each within a few units of 2^-106 (two products, a reciprocal within 2^-105, a
// difference); the products and the sum, which cancels by a factor of 3 at most: under 2^-97
// in all. The bound leaves a margin of 2^7.
constexpr double FastError = 0x1p-90;

double NextUp(double A) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(A) + 1);
}
double NextDown(double A) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(A) - 1);
}

// Whether every value within FastError of V (V.Hi > 0, |V.Lo| at most half its last place)
// rounds to V.Hi: V.Lo and the error together stay inside half the gap on either side.
bool RoundsSurely(TDouble2 V) {
    const double E = V.Hi * FastError;
    const double HalfUp = 0.5 * (NextUp(V.Hi) - V.Hi);
    const double HalfDown = 0.5 * (V.Hi - NextDown(V.Hi));
    return V.Lo + E < HalfUp && V.Lo - E > -HalfDown;
}

struct TAngle {
    bool Negative; // A < 0
    std::uint64_t M;
    int E; // |A| = M x 2^E
};

TAngle Parts(double A) {
    const std::uint64_t Bits = std::bit_cast<std::uint64_t>(A);
    const int Field = static_cast<int>((Bits >> 52) & 0x7ff);
    const std::uint64_t Fraction = Bits & ((std::uint64_t{1} << 52) - 1);
    if (Field == 0) {
        return {(Bits >> 63) != 0, Fraction, -1074};
    }
    return {(Bits >> 63) != 0, Fraction | (std::uint64_t{1} << 52), Field - 1075};
}

constexpr double TinyAngle = 0x1p-27;
// The double below pi/4: up to it an angle is its own reduced angle.
constexpr double QuarterPi = 0x1.921fb54442d18p-1;

// The sine and cosine of A from those of its reduced angle: Quarter turns of pi/2, then R,
// whose sine is SinR (negated when RNegative) and cosine CosR.
TSinCos Place(bool ANegative, int Quarter, bool RNegative, double SinR, double CosR) {
    const double SignedSinR = RNegative ? -SinR : SinR;
    double S = 0.0;
    double C = 0.0;
    switch (Quarter) {
    case 0:
        S = SignedSinR;
        C = CosR;
        break;
    case 1:
        S = CosR;
        C = -SignedSinR;
        break;
    case 2:
        S = -SignedSinR;
        C = -CosR;
        break;
    default:
        S = -CosR;
        C = SignedSinR;
        break;
    }
    return {ANegative ? -S : S, C};
}

TSinCos NotFinite(double Angle) {
    // As the C library: the processor raises invalid for inf - inf; where the flags are kept
    // in memory (WebAssembly), that takes a word of its own.
    if (std::isinf(Angle)) {
        std::feraiseexcept(FE_INVALID);
    }
    const double N = Angle - Angle;
    return {N, N};
}

// ---- The exact path: K words of fraction throughout.

// The error of the exact path, in units of its last word: the reduced angle is fewer than
// eight units off, each term of a series fewer than three more than the term before it scaled
// down, and a series has fewer than 70 terms at K = 10: under 2^9 units in all.
constexpr int ExactErrorBits = 16;

// The double nearest the fraction V, known within 2^ExactErrorBits units, if that is decided:
// unless all the bits between the error and the one below the last kept are the same, the
// true value lies on the same side of the midway point between two doubles.
template <int K> bool RoundFixed(const TFixed<K>& V, double& Out) {
    const int Top = TopBit(V.W);
    // 53 bits from Top down; the next one says which way to round.
    const int Round = Top - 53;
    if (Round <= ExactErrorBits + 1) {
        return false;
    }
    std::uint64_t Mant = WordBits(V.W, Round + 1, 53);
    const std::uint64_t Up = WordBits(V.W, Round, 1);
    bool Mixed = false;
    for (int B = ExactErrorBits + 1; B < Round && !Mixed; ++B) {
        Mixed = WordBits(V.W, B, 1) == Up;
    }
    if (!Mixed) {
        return false;
    }
    Mant += Up;
    Out = std::ldexp(static_cast<double>(Mant), Round + 1 - 64 * K);
    return true;
}

template <int K> TFixed<K> ExactSinOf(const TFixed<K>& R) {
    const TFixed<K> Z = FixedMul(R, R);
    TFixed<K> Term = R;
    TFixed<K> Sum = R;
    for (std::uint64_t N = 2; !FixedIsZero(Term); N += 2) {
        Term = FixedDiv(FixedMul(Term, Z), N * (N + 1));
        Sum = (N / 2) % 2 == 1 ? FixedSub(Sum, Term) : FixedAdd(Sum, Term);
    }
    return Sum;
}

// 1 - cos(R), which is at least R^2 / 2 - R^4 / 24 > 0 for R above 2^-100.
template <int K> TFixed<K> ExactVersineOf(const TFixed<K>& R) {
    const TFixed<K> Z = FixedMul(R, R);
    TFixed<K> Term = FixedDiv(Z, 2);
    TFixed<K> Sum = Term;
    for (std::uint64_t N = 3; !FixedIsZero(Term); N += 2) {
        Term = FixedDiv(FixedMul(Term, Z), N * (N + 1));
        Sum = (N / 2) % 2 == 1 ? FixedSub(Sum, Term) : FixedAdd(Sum, Term);
    }
    return Sum;
}

// The sine and cosine of a finite angle of at least TinyAngle in K words, if both round surely.
template <int K> bool ExactSinCos(const TAngle& A, TSinCos& Out) {
    TFixed<K> R;
    TQuarterTurns<K> Turns;
    if (std::ldexp(static_cast<double>(A.M), A.E) < QuarterPi) {
        // M x 2^E, E at least -80, is a whole number of units.
        const int Shift = A.E + 64 * K;
        R.W[static_cast<std::size_t>(Shift / 64)] = A.M << (Shift % 64);
        if (Shift % 64 > 11 && Shift / 64 + 1 < K) {
            R.W[static_cast<std::size_t>(Shift / 64 + 1)] = A.M >> (64 - Shift % 64);
        }
    } else {
        Turns = ReduceToQuarterTurns<K>(A.M, A.E);
        R = FixedAdd(Turns.F, FixedMul(Turns.F, HalfPiFraction<K>()));
    }
    double S = 0.0;
    double C = 0.0;
    if (!RoundFixed(ExactSinOf(R), S) || !RoundFixed(FixedSub(TFixed<K>{}, ExactVersineOf(R)), C)) {
        return false;
    }
    Out = Place(A.Negative, Turns.Quarter, Turns.Negative, S, C);
    return true;
}

} // namespace

TSinCos SinCosExact(double Angle) {
    if (!std::isfinite(Angle)) {
        return NotFinite(Angle);
    }
    if (std::fabs(Angle) < TinyAngle) {
        return {Angle, 1.0};
    }
    const TAngle A = Parts(Angle);
    TSinCos R;
    if (ExactSinCos<6>(A, R) || ExactSinCos<10>(A, R)) {
        return R;
    }
    // Not reached for any double: none has a sine or cosine within 2^-500 of its own size of
    // a midway point between two doubles.
    return R;
}

TSinCos SinCos(double Angle) {
    if (!std::isfinite(Angle)) {
        return NotFinite(Angle);
    }
    const double Magnitude = std::fabs(Angle);
    if (Magnitude < TinyAngle) {
        return {Angle, 1.0};
    }
    const TAngle A = Parts(Angle);
    TDouble2 R{Magnitude, 0.0};
    TQuarterTurns<3> Turns;
    if (Magnitude >= QuarterPi) {
        Turns = ReduceToQuarterTurns<3>(A.M, A.E);
        // F from its top bit: 106 bits, of the 130 or more below it.
        const int Top = TopBit(Turns.F.W);
        if (Top < 130) {
            return SinCosExact(Angle);
        }
        const double Hi =
            std::ldexp(static_cast<double>(WordBits(Turns.F.W, Top - 52, 53)), Top - 52 - 192);
        const double Lo =
            std::ldexp(static_cast<double>(WordBits(Turns.F.W, Top - 105, 53)), Top - 105 - 192);
        R = Mul({Hi, Lo}, HalfPi);
    }
    const TSinCos2 Reduced = SinCosOfReduced(R);
    if (!RoundsSurely(Reduced.Sin) || !RoundsSurely(Reduced.Cos)) {
        return SinCosExact(Angle);
    }
    return Place(A.Negative, Turns.Quarter, Turns.Negative, Reduced.Sin.Hi, Reduced.Cos.Hi);
}

} // namespace weft
