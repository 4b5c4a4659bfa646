#include "raster/Projection.h"

#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "geometry/Rounding.h"

#include <cmath>
#include <string>

namespace weft {

// The screen coordinates are rounded from sums held with a 64-bit significand (TExtended): a
// sum that lies a few units in the last place off a half-integer must round as it lies, not as
// a double.

namespace {

[[noreturn]] void NoInt64(const char* What) {
    throw EInvalidOp(std::string("Invalid floating point operation in ProjectPoint: ") + What +
                     " has no 64-bit integer");
}

// V rounded to the nearest integer, ties to even; a value with no 64-bit integer (not finite,
// or beyond the range after rounding) is an invalid operation. A double is rounded as it
// stands: widening it to a 64-bit significand is exact and changes no rounding.
template <typename TReal> std::int64_t RoundToInt64(TReal V, const char* What) {
    if (!FitsInt64(V)) {
        NoInt64(What);
    }
    return RoundHalfEven(V);
}

// The low 32 bits of V, as the 32-bit fields of a screen point keep them.
std::int32_t Low32(std::int64_t V) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(V)));
}

} // namespace

TScreenPoint ProjectPoint(TVec3 P, TColor& Color) {
    // Snapping to whole units before the perspective is what makes points of one rounded X
    // share a column at a given depth.
    const std::int64_t RX = RoundToInt64(P.X, "X");
    const std::int64_t RY = RoundToInt64(P.Y, "Y");

    const TExtended Eye = ViewDistance;
    const TExtended Divisor = Eye + TExtended(P.Z);
    if (Divisor == TExtended(0.0)) {
        throw EZeroDivide("Floating point division by zero in ProjectPoint: the point lies in "
                          "the eye's plane");
    }
    const double F = ToDouble(Eye / Divisor);

    const std::int64_t X = RoundToInt64(TExtended(RX) * F + ScreenCenter.X, "the screen column");
    const std::int64_t Y = RoundToInt64(TExtended(RY) * F + ScreenCenter.Y, "the screen row");
    // Negated in unsigned arithmetic: low 32 bits of -2^31 give the depth -2^31 again.
    const auto Depth = static_cast<std::int32_t>(
        0u - static_cast<std::uint32_t>(Low32(RoundToInt64(P.Z, "the depth"))));

    TColor Shaded = Color;
    if (BoxSize.Z != 0.0) {
        // The back of the box keeps a third of its brightness; a box shallower than 33 1/3
        // is shaded as if it were 50 deep, so its back keeps more.
        const TExtended Depth15 = TExtended(1.5) * BoxSize.Z;
        // Only a box deeper than any double can be overflows here, and then has no divisor.
        if (Abs(Depth15) >= ExtendedFromParts(0xFFFFFFFFFFFFFC00u, 960)) { // 2^1024 - 2^970
            throw EOverflow("Floating point overflow in ProjectPoint: the depth of the box");
        }
        auto D = ToDouble(Depth15);
        if (D < 50.0) {
            D = 50.0;
        }
        const double T = ToDouble((TExtended(P.Z) - TExtended(BoxMin.Z)) / D);
        Shaded = BlendColor(Shaded, 0, T);
    }

    Color = Shaded;
    return {Low32(X), Low32(Y), Depth};
}

} // namespace weft
