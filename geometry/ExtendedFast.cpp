#include "geometry/ExtendedFast.h"

#include <bit>
#include <cmath>

namespace weft {

// The notation (u, fl, RN64) is that of the header.

using namespace FastDetail;

namespace {

constexpr std::uint64_t ExponentBits = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t FractionBits = (std::uint64_t{1} << 52) - 1;

// A value as the exact sum of two doubles, |Lo| <= ulp(Hi) / 2 unless said otherwise.
struct TPair {
    double Hi;
    double Lo;
};

// Knuth's two-sum: A + B exactly, Hi = fl(A + B).
TPair TwoSum(double A, double B) {
    const double S = A + B;
    const double BPart = S - A;
    const double APart = S - BPart;
    return {S, (A - APart) + (B - BPart)};
}

// Veltkamp's split of |A| < 2^995: Hi + Lo = A, each of at most 26 significant bits.
TPair Split(double A) {
    const double C = 134217729.0 * A; // 2^27 + 1
    const double Hi = C - (C - A);
    return {Hi, A - Hi};
}

// Dekker's product: A * B exactly, Hi = fl(A * B); for operands below 2^995 whose partial
// products do not underflow. No fused multiply-add: the build contracts nothing.
TPair TwoProduct(double A, double B) {
    const double P = A * B;
    const TPair X = Split(A);
    const TPair Y = Split(B);
    return {P, ((X.Hi * Y.Hi - P) + X.Hi * Y.Lo + X.Lo * Y.Hi) + X.Lo * Y.Lo};
}

// The unit of the last place of a 64-bit significand at Hi + Lo (|Lo| <= ulp(Hi) / 2, 2^-900
// <= |Hi| < 2^1000), and its reciprocal: 2^(e - 63) for 2^e <= |Hi| < 2^(e + 1), half that
// where Hi is a power of two and Lo takes the value below it, into the binade under Hi's.
struct TUnit {
    double Unit;
    double Inverse;
};

TUnit UnitAt(double Hi, double Lo) {
    const std::uint64_t HiBits = BitsOf(Hi);
    const std::uint64_t LoBits = BitsOf(Lo);
    const std::uint64_t Under = static_cast<std::uint64_t>((HiBits & FractionBits) == 0) &
                                static_cast<std::uint64_t>((LoBits << 1) != 0) &
                                ((HiBits ^ LoBits) >> 63);
    const std::uint64_t UnitBits = (HiBits & ExponentBits) - ((std::uint64_t{63} + Under) << 52);
    return {std::bit_cast<double>(UnitBits),
            std::bit_cast<double>((std::uint64_t{2046} << 52) - UnitBits)};
}

// RN64(Hi + Lo) as a pair, for the range of UnitAt. The 64-bit values of the binade of
// Hi + Lo are the multiples of Unit, and Hi is an even one (it has 53 bits, Unit is 2^-11 or
// 2^-12 of its last place), so RN64(Hi + Lo) = Hi + RoundToWhole(Lo / Unit) * Unit, a tie
// going to the even multiple as the x87's goes. |Lo / Unit| <= 2^10 keeps the result in the
// binade, and both the scaling and the product by Unit are exact.
TPair Round64(double Hi, double Lo) {
    const TUnit U = UnitAt(Hi, Lo);
    return {Hi, RoundToWhole(Lo * U.Inverse) * U.Unit};
}

// RN64(r) for a quotient r known only as Q0 + Q1 with |Q0 + Q1 - r| <= 2^-100 |Q0| and
// |Q1| <= 4u |Q0| (Q0 in 2^-900 .. 2^995): false when Q0 + Q1 lies within 2^-30 units of a
// tie. Otherwise r lies between the same two ties as Q0 + Q1, since 2^-100 |Q0| is at most
// 2^-35 of the unit; at the bottom of a binade, r and Q0 + Q1 on either side of the power of
// two both round to it. So RN64(r) is Q0 + Q1 rounded as in Round64.
bool Round64Near(double Q0, double Q1, TPair& Rounded) {
    const double Hi = Q0 + Q1;
    const double Lo = Q1 - (Hi - Q0); // exact: |Q0| >= |Q1|
    const TUnit U = UnitAt(Hi, Lo);
    const double Scaled = Lo * U.Inverse;
    const double Whole = RoundToWhole(Scaled);
    if (!(std::fabs(Scaled - Whole) < 0.5 - 0x1p-30)) {
        return false;
    }
    Rounded = {Hi, Whole * U.Unit};
    return true;
}

// The nearest integer to Hi + Lo, ties to even, for |Hi| < 2^51. Hi - N is exact (N is the
// integer nearest Hi), so G + GL = Hi + Lo - N exactly, and |Lo| <= 1/4 leaves it within 3/4:
// the result is N or next to it.
std::int64_t RoundPairToInteger(double Hi, double Lo) {
    const double N = RoundToWhole(Hi);
    const TPair G = TwoSum(Hi - N, Lo);
    auto R = static_cast<std::int64_t>(N);
    const bool Odd = (R & 1) != 0;
    if (G.Hi > 0.5 || (G.Hi == 0.5 && (G.Lo > 0.0 || (G.Lo == 0.0 && Odd)))) {
        ++R;
    } else if (G.Hi < -0.5 || (G.Hi == -0.5 && (G.Lo < 0.0 || (G.Lo == 0.0 && Odd)))) {
        --R;
    }
    return R;
}

} // namespace

TFastForm ExactPerspective(std::int32_t Eye, double Z, double& F) {
    if (Eye == 0 || !Below(Z, 800)) {
        return TFastForm::Undecided;
    }
    const double E = Eye;
    const TPair Sum = TwoSum(E, Z);
    if (Sum.Hi == 0.0) {
        return TFastForm::Undecided; // the divisor is zero
    }
    // An integer and a double: the sum is 0 or at least 2^-53 in magnitude, so Round64 applies.
    const TPair D = Round64(Sum.Hi, Sum.Lo);
    // Q0 = fl(E / D.Hi) and the remainder E - Q0 * D. E - Q0 * D.Hi is a double (the remainder
    // of a rounded quotient), reached exactly through the exact product (Sterbenz: E and P lie
    // within a factor 2). The rest of the remainder and the quotient of it take three roundings
    // on terms of at most 2u |E|, and D.Hi stands for D in the division (relative 2^-53): Q1 lies
    // within 8u^2 |Q0| = 2^-103 |Q0| of the exact E / D - Q0, for Round64Near.
    const double Q0 = E / D.Hi;
    const TPair P = TwoProduct(Q0, D.Hi);
    const double Remainder = ((E - P.Hi) - P.Lo) - Q0 * D.Lo;
    TPair Q;
    if (!Round64Near(Q0, Remainder / D.Hi, Q)) {
        return TFastForm::Undecided;
    }
    F = Q.Hi + Q.Lo; // the second rounding, to a double, of the exact 64-bit quotient
    return TFastForm::Exact;
}

TFastForm ExactScreenSum(std::int64_t R, double F, std::int32_t C, std::int64_t& Sum) {
    if (!Within(R, std::int64_t{1} << 26) || !Below(F, 24)) {
        return TFastForm::Undecided;
    }
    // R * F exactly: F cut into its top 26 significant bits and the other 27, each product
    // with R (26 bits) exact.
    const auto RD = static_cast<double>(R);
    const double FHi = std::bit_cast<double>(BitsOf(F) & ~std::uint64_t{0x7FFFFFF});
    const TPair Product0 = TwoSum(RD * FHi, RD * (F - FHi));
    if (std::fabs(Product0.Hi) < 0.125) {
        // |RN64(R * F)| <= 1/4, and so C + RN64(R * F) and its RN64 lie within 1/4 of C.
        Sum = C;
        return TFastForm::Exact;
    }
    const TPair Product = Round64(Product0.Hi, Product0.Lo);
    // Product + C exactly: the error T of the first sum and Product.Lo are multiples of
    // 2^-12 ulp(Product.Hi), below 2^35 ulp(Product.Hi) (|Product.Hi| >= 1/8, |C| < 2^31), so
    // their sum is a double.
    const TPair First = TwoSum(Product.Hi, static_cast<double>(C));
    const TPair Whole0 = TwoSum(First.Hi, First.Lo + Product.Lo);
    if (Whole0.Hi == 0.0) {
        Sum = 0;
        return TFastForm::Exact;
    }
    // A nonzero multiple of 2^-70 or more, below 2^51.
    const TPair Whole = Round64(Whole0.Hi, Whole0.Lo);
    Sum = RoundPairToInteger(Whole.Hi, Whole.Lo);
    return TFastForm::Exact;
}

TFastForm ExactShadeFraction(double Z, double MinZ, double D, double& T) {
    if (!Below(Z, 800) || !Below(MinZ, 800) || !Below(D, 100) || Below(D, -100)) {
        return TFastForm::Undecided;
    }
    const TPair Difference0 = TwoSum(Z, -MinZ);
    if (Difference0.Hi == 0.0) {
        T = Difference0.Hi / D; // a zero, signed as the x87's
        return TFastForm::Exact;
    }
    if (Below(Difference0.Hi, -700)) {
        return TFastForm::Undecided;
    }
    const TPair N = Round64(Difference0.Hi, Difference0.Lo);
    // As in ExactPerspective, with a divisor that is a double: Q0 = fl(N.Hi / D), the remainder
    // N - Q0 * D = (N.Hi - Q0 * D) + N.Lo, the first term exact; two roundings on terms of at
    // most 2u |N.Hi|: Q1 within 4u^2 |Q0| of N / D - Q0.
    const double Q0 = N.Hi / D;
    const TPair P = TwoProduct(Q0, D);
    const double Remainder = ((N.Hi - P.Hi) - P.Lo) + N.Lo;
    TPair Q;
    if (!Round64Near(Q0, Remainder / D, Q)) {
        return TFastForm::Undecided;
    }
    T = Q.Hi + Q.Lo;
    return TFastForm::Exact;
}

TFastForm FastChannel(std::int32_t K, std::int32_t Ak, double T, std::int32_t& V) {
    if (RoundedChannel(K, Ak, T, V) == TFastForm::Rounded) {
        return TFastForm::Rounded;
    }
    std::int64_t Sum = 0;
    if (ExactScreenSum(K, T, Ak, Sum) == TFastForm::Undecided) {
        return TFastForm::Undecided;
    }
    V = ClampToByte(Sum);
    return TFastForm::Exact;
}

TFastForm ExactScreenPlace(std::int32_t Eye, double Z, std::int64_t RX, std::int64_t RY,
                           std::int32_t CX, std::int32_t CY, bool DoneX, bool DoneY,
                           std::int64_t& X, std::int64_t& Y) {
    double F = 0.0;
    if (ExactPerspective(Eye, Z, F) == TFastForm::Undecided) {
        return TFastForm::Undecided;
    }
    // |F| < 2^23 (1 + 4u) and |R| <= 2^26: the exact sums decide.
    if (!DoneX) {
        ExactScreenSum(RX, F, CX, X);
    }
    if (!DoneY) {
        ExactScreenSum(RY, F, CY, Y);
    }
    return TFastForm::Exact;
}

} // namespace weft
