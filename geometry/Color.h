// Colours as 0x00BBGGRR (red in the low byte) and their blending toward another colour.
#pragma once

#include "geometry/ExtendedFast.h"

#include <cstdint>

namespace weft {

// The top byte takes no part in colour arithmetic.
using TColor = std::uint32_t;

// The colour of the channels given, each taken modulo 256.
constexpr TColor ColorOf(std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue) {
    return (Red & 0xFFu) | (Green & 0xFFu) << 8 | (Blue & 0xFFu) << 16;
}

// A moved toward B by the fraction T, channel by channel; the top byte of the result is 0.
TColor BlendColor(TColor A, TColor B, double T);
// BlendColor with its channels in one form of the 64-bit significand (for the tests and the
// benchmark that compare them): the x87 (where the target has it; elsewhere this throws), the
// fast form with TSoftExtended where it cannot tell, or TSoftExtended alone. BlendColor itself
// takes the x87 where there is one and the fast form elsewhere.
TColor BlendColorIn(TExtendedForm Form, TColor A, TColor B, double T);
// BlendColor(A, B, T) from a TNear within 3.02 * 2^-53 * |TNear| of T, where that decides every
// channel (RoundedChannel); false otherwise, and Blended is not written. T must not be a NaN.
bool BlendColorNear(TColor A, TColor B, double TNear, TColor& Blended);
// V limited to 0..255.
std::int32_t ClampByte(std::int32_t V);

} // namespace weft
