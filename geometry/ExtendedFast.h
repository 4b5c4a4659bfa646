// The hot expressions of a 64-bit significand in double arithmetic, where there is no x87: the
// projection's quotient and sums, the depth shading's fraction and the colour channels.
//
// Each function gives exactly what TExtended gives for the same expression (the x87, or
// TSoftExtended with the same roundings), or says that it cannot tell, and the caller then
// evaluates the expression with TExtended. Two forms decide, the second where the first cannot:
//
// - Rounded: the expression in plain doubles, with a bound on how far that lies from the value
//   with a 64-bit significand. Where the value to be rounded to an integer lies farther than
//   the bound from every half-integer, its integer is the one the doubles give. This decides
//   nearly every point of a frame.
// - Exact: error-free transformations (Knuth's two-sum, Dekker's product with Veltkamp's
//   split; no fused multiply-add), which give each sum and product exactly as two doubles and a
//   quotient to within 2^-100 of itself. Each is then rounded to a 64-bit significand, ties to
//   even, as the x87 rounds it, and only then to a double or an integer: the double roundings
//   of the x87 are reproduced, not avoided. A quotient within 2^-30 units of a tie of its
//   64-bit rounding cannot be told. None is a tie (a quotient of these operands that ends has
//   at most 64 significant bits, a tie 65), but some come that near (a numerator of few bits
//   over a divisor 2^k (1 + 2^-52)); no point of the water runs measured did.
//
// What neither form takes (values out of their ranges, errors, an undecided quotient) goes
// to TExtended. None of these functions raises a floating-point flag or throws.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace weft {

// Which form decided: Undecided tells the caller to evaluate with TExtended. The benchmark
// counts them; the program only tests for Undecided.
enum class TFastForm : std::uint8_t { Undecided, Rounded, Exact };

// The forms in which the program's expressions of a 64-bit significand can be evaluated: the
// x87's long double (x86-64), the fast form here with TSoftExtended where it cannot tell, and
// TSoftExtended alone. The program takes the x87 where the target has it, the fast form
// elsewhere; the others are there for the tests and the benchmark that compare them.
enum class TExtendedForm : std::uint8_t { X87, Fast, Soft };

// The perspective factor ToDouble(Eye / (Eye + Z)), both operations with a 64-bit
// significand. Undecided for Eye 0, |Z| >= 2^800 or not finite, Eye + Z == 0.
TFastForm ExactPerspective(std::int32_t Eye, double Z, double& F);

// RoundHalfEven(TExtended(R) * F + C), which always fits. Undecided for |R| > 2^26, |F| >=
// 2^24 or not finite.
TFastForm ExactScreenSum(std::int64_t R, double F, std::int32_t C, std::int64_t& Sum);

// The shading fraction ToDouble((TExtended(Z) - MinZ) / D). Undecided for |Z| or |MinZ| >=
// 2^800 or not finite, |D| outside 2^-100 .. 2^100, and 0 < |Z - MinZ| < 2^-700.
TFastForm ExactShadeFraction(double Z, double MinZ, double D, double& T);

// A colour channel: TExtended(K) * TExtended(T) + Ak limited to -1 .. 256, rounded to an
// integer and limited to 0 .. 255 (BlendColor's). For |K| <= 255, 0 <= Ak <= 255;
// Undecided for |T| >= 2^24 or not finite.
TFastForm FastChannel(std::int32_t K, std::int32_t Ak, double T, std::int32_t& V);

// The rest of FastScreenPlace, out of line: the sums that the doubles did not decide (not
// DoneX, not DoneY), from the exact perspective factor.
TFastForm ExactScreenPlace(std::int32_t Eye, double Z, std::int64_t RX, std::int64_t RY,
                           std::int32_t CX, std::int32_t CY, bool DoneX, bool DoneY,
                           std::int64_t& X, std::int64_t& Y);

// The form in plain doubles, inline: it decides nearly every point of a frame.
//
// Notation: u = 2^-53, the unit roundoff of a double; fl(x) is x rounded to a double, RN64(x)
// rounded to a 64-bit significand, both to nearest, ties to even. |fl(x) - x| <= u |fl(x)| and
// |RN64(x) - x| <= 2^-64 |x| where nothing underflows, which the ranges below ensure.
namespace FastDetail {

inline constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;

inline std::uint64_t BitsOf(double V) {
    return std::bit_cast<std::uint64_t>(V);
}

// |V| < 2^E, compared on the bits: an infinity or a NaN is not below, and raises nothing.
inline bool Below(double V, int E) {
    return (BitsOf(V) & ~SignBit) < static_cast<std::uint64_t>(E + 1023) << 52;
}

// X rounded to an integer, ties to even, for |X| <= 2^51: X + 1.5 * 2^52 lies where the
// doubles are the integers, so that one rounding does it (the even sum has the parity of the
// rounded X), and the subtraction is exact.
inline double RoundToWhole(double X) {
    constexpr double Shift = 0x1.8p52;
    return (X + Shift) - Shift;
}

// RoundHalfEven(RN64(RN64(R * F) + C)) from Product = fl(R * FNear) and Sum = fl(Product + C),
// |Sum| < 2^50, where FNear lies within 3.02u |FNear| of F, C an integer. Summing the errors
// (of Product against R * FNear, of R * FNear against R * F, of RN64(R * F), of Sum, of the
// second RN64) puts the value rounded within 1.001u |Sum| + 4.04u |Product| of Sum; Slack is
// twice that. Where |Sum - Whole| + Slack < 1/2, the value lies nearer Whole than 1/2, and
// rounds to it whatever the ties. The test in doubles is sound: a sum that is not below 1/2
// never rounds to one that is; Sum - Whole is exact.
inline bool RoundedSum(double Product, double Sum, std::int64_t& Rounded) {
    const double Whole = RoundToWhole(Sum);
    const double Slack = (std::fabs(Sum) + 8.0 * std::fabs(Product)) * 0x1p-52;
    if (!(std::fabs(Sum - Whole) + Slack < 0.5)) {
        return false;
    }
    Rounded = static_cast<std::int64_t>(Whole);
    return true;
}

inline bool Within(std::int64_t V, std::int64_t Limit) {
    return V >= -Limit && V <= Limit;
}

inline std::int32_t ClampToByte(std::int64_t V) {
    return static_cast<std::int32_t>(V < 0 ? 0 : (V > 255 ? 255 : V));
}

} // namespace FastDetail

// The same channel as FastChannel from a fraction TNear that lies within 3.02u |TNear| of the
// fraction T that the channel takes, exactly as a double (so that T itself need not be worked
// out): Rounded where that decides the channel, Undecided otherwise.
inline TFastForm RoundedChannel(std::int32_t K, std::int32_t Ak, double TNear, std::int32_t& V) {
    if (!FastDetail::Below(TNear, 24)) {
        return TFastForm::Undecided;
    }
    // The channel's product K * T is exact with a 64-bit significand (8 and 53 bits); the
    // bounds of FastDetail::RoundedSum hold. Limiting the value to -1 .. 256 before rounding and to
    // 0 .. 255 after gives what limiting the rounded value to 0 .. 255 gives.
    const double Product = static_cast<double>(K) * TNear;
    std::int64_t Rounded = 0;
    if (!FastDetail::RoundedSum(Product, Product + static_cast<double>(Ak), Rounded)) {
        return TFastForm::Undecided;
    }
    V = FastDetail::ClampToByte(Rounded);
    return TFastForm::Rounded;
}

// The shading fraction in plain doubles, fl(fl(Z - MinZ) / D), within 3.02u |TNear| of the
// fraction ExactShadeFraction gives; false where that bound is not known to hold or
// ExactShadeFraction would be Undecided (then TNear is not written).
inline bool NearShadeFraction(double Z, double MinZ, double D, double& TNear) {
    if (!FastDetail::Below(Z, 800) || !FastDetail::Below(MinZ, 800) || !FastDetail::Below(D, 100) ||
        FastDetail::Below(D, -100)) {
        return false;
    }
    const double S = Z - MinZ;
    if (S != 0.0 && FastDetail::Below(S, -700)) {
        return false;
    }
    // As for F in FastScreenPlace: fl(fl(x) / D) against fl(RN64(RN64(x) / D)), three
    // roundings of u and two of 2^-64, within 3.002u of each other.
    TNear = S / D;
    return true;
}

// ProjectPoint's screen column and row, RoundHalfEven(TExtended(RX) * F + CX) and the same for
// RY and CY, with F = ToDouble(TExtended(Eye) / (TExtended(Eye) + Z)). Undecided where
// Eye + Z == 0 (the caller's TExtended then reports it) or the values leave the ranges of
// ExactPerspective and ExactScreenSum.
inline TFastForm FastScreenPlace(std::int32_t Eye, double Z, std::int64_t RX, std::int64_t RY,
                                 std::int32_t CX, std::int32_t CY, std::int64_t& X,
                                 std::int64_t& Y) {
    constexpr std::int64_t Limit = std::int64_t{1} << 26;
    if (Eye == 0 || !FastDetail::Below(Z, 800) || !FastDetail::Within(RX, Limit) ||
        !FastDetail::Within(RY, Limit)) {
        return TFastForm::Undecided;
    }
    const double E = Eye;
    const double Divisor = E + Z;
    if (Divisor == 0.0) {
        return TFastForm::Undecided; // the caller reports the zero divisor
    }
    // FNear = fl(E / fl(E + Z)) against F = fl(RN64(E / RN64(E + Z))): three roundings of u
    // and two of 2^-64 apart, within 3.002u |F|, so 3.02u |FNear|. The divisor is 0 or at least
    // 2^-53 in magnitude and below 2^801, so nothing underflows.
    const double FNear = E / Divisor;
    if (!FastDetail::Below(FNear, 23)) {
        return TFastForm::Undecided;
    }
    const double ProductX = static_cast<double>(RX) * FNear;
    const double ProductY = static_cast<double>(RY) * FNear;
    const bool DoneX = FastDetail::RoundedSum(ProductX, ProductX + static_cast<double>(CX), X);
    const bool DoneY = FastDetail::RoundedSum(ProductY, ProductY + static_cast<double>(CY), Y);
    if (DoneX && DoneY) {
        return TFastForm::Rounded;
    }
    return ExactScreenPlace(Eye, Z, RX, RY, CX, CY, DoneX, DoneY, X, Y);
}

} // namespace weft
