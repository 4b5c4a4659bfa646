// Colours as 0x00BBGGRR (red in the low byte) and their blending toward another colour.
#pragma once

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
// V limited to 0..255.
std::int32_t ClampByte(std::int32_t V);

} // namespace weft
