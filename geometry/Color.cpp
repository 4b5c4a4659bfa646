#include "geometry/Color.h"

#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "geometry/Rounding.h"

#include <cmath>

namespace weft {

// A channel lying within a few units in the last place of a half-integer is decided by the
// 64-bit significand (TExtended): 15 blended toward 0 by the double 0.1 stays just below 13.5.

namespace {

// The channel value rounded to an integer, ties to even, limited to 0..255. Values beyond
// the byte range are pulled in first, so that an extreme fraction cannot overflow the
// conversion.
std::int32_t RoundChannel(TExtended V) {
    if (V < TExtended(-1.0)) {
        V = -1.0;
    } else if (V > TExtended(256.0)) {
        V = 256.0;
    }
    return ClampByte(static_cast<std::int32_t>(RoundHalfEven(V)));
}

} // namespace

std::int32_t ClampByte(std::int32_t V) {
    if (V < 0) {
        return 0;
    }
    if (V > 255) {
        return 255;
    }
    return V;
}

TColor BlendColor(TColor A, TColor B, double T) {
    if (std::isnan(T)) {
        throw EInvalidOp("Invalid floating point operation in BlendColor: the fraction is not "
                         "a number");
    }
    TColor Result = 0;
    // Channels of equal values blend alike (grey lines, black backgrounds): each pair of
    // values is worked out once.
    std::int32_t LastA = -1;
    std::int32_t LastB = -1;
    std::int32_t LastV = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const auto Ak = static_cast<std::int32_t>((A >> Shift) & 0xFFu);
        const auto Bk = static_cast<std::int32_t>((B >> Shift) & 0xFFu);
        // A channel that does not move keeps its value for every T, infinite ones included.
        std::int32_t V = Ak;
        if (Bk != Ak) {
            if (Ak != LastA || Bk != LastB) {
                LastA = Ak;
                LastB = Bk;
                LastV = RoundChannel(TExtended(Bk - Ak) * TExtended(T) + Ak);
            }
            V = LastV;
        }
        Result |= static_cast<TColor>(V) << Shift;
    }
    return Result;
}

} // namespace weft
