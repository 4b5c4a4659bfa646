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
//   of the x87 are reproduced, not avoided. A quotient whose 64-bit rounding lies within
//   2^-30 units of a tie cannot be told (this was never seen: a quotient of these operands
//   never is a tie of a 64-bit significand).
//
// What neither form takes (values out of their ranges, errors, an undecided quotient) goes
// to TExtended. None of these functions raises a floating-point flag or throws.
#pragma once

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

// The same channel from a fraction TNear that lies within 3.02 * 2^-53 * |TNear| of the
// fraction T that the channel takes, exactly as a double (so that T itself need not be worked
// out): Rounded where that decides the channel, Undecided otherwise.
TFastForm RoundedChannel(std::int32_t K, std::int32_t Ak, double TNear, std::int32_t& V);

// The shading fraction in plain doubles, fl(fl(Z - MinZ) / D), which lies within
// 3.02 * 2^-53 of itself from the fraction ExactShadeFraction gives; false where the bound
// does not hold or ExactShadeFraction is Undecided (then TNear is not written).
bool NearShadeFraction(double Z, double MinZ, double D, double& TNear);

// ProjectPoint's screen column and row, RoundHalfEven(TExtended(RX) * F + CX) and the same for
// RY and CY, with F = ToDouble(TExtended(Eye) / (TExtended(Eye) + Z)). Undecided where
// Eye + Z == 0 (the caller's TExtended then reports it) or the values leave the ranges above.
TFastForm FastScreenPlace(std::int32_t Eye, double Z, std::int64_t RX, std::int64_t RY,
                          std::int32_t CX, std::int32_t CY, std::int64_t& X, std::int64_t& Y);

} // namespace weft
