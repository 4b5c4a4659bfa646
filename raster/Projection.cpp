#include "raster/Projection.h"

#include "cloth/SharedState.h"
#include "geometry/ExtendedFast.h"
#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "geometry/Rounding.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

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

// Significand x 2^Exponent in TReal.
template <typename TReal> TReal FromParts(std::uint64_t Significand, std::int32_t Exponent) {
    if constexpr (std::is_same_v<TReal, TSoftExtended>) {
        return TSoftExtended::FromParts(false, Significand, Exponent);
    } else {
        return ExtendedFromParts(Significand, Exponent);
    }
}

// The colour blended by the depth shading: BlendColor itself where TReal is the program's
// TExtended, the same in TReal's form otherwise.
template <typename TReal, bool Fast> TColor BlendIn(TColor A, TColor B, double T) {
    if constexpr (std::is_same_v<TReal, TExtended> && Fast == !WEFT_X87_EXTENDED) {
        return BlendColor(A, B, T);
    } else {
        return BlendColorIn(Fast ? TExtendedForm::Fast : TExtendedForm::Soft, A, B, T);
    }
}

// ProjectPoint with its expressions in TReal (long double where it is the x87's, or
// TSoftExtended), taken first in the fast form when Fast.
template <typename TReal, bool Fast> TScreenPoint Project(TVec3 P, TColor& Color) {
    // Snapping to whole units before the perspective is what makes points of one rounded X
    // share a column at a given depth.
    const std::int64_t RX = RoundToInt64(P.X, "X");
    const std::int64_t RY = RoundToInt64(P.Y, "Y");

    std::int64_t X = 0;
    std::int64_t Y = 0;
    if (!Fast || FastScreenPlace(ViewDistance, P.Z, RX, RY, ScreenCenter.X, ScreenCenter.Y, X, Y) ==
                     TFastForm::Undecided) {
        const TReal Eye = ViewDistance;
        const TReal Divisor = Eye + TReal(P.Z);
        if (Divisor == TReal(0.0)) {
            throw EZeroDivide("Floating point division by zero in ProjectPoint: the point lies "
                              "in the eye's plane");
        }
        const double F = ToDouble(Eye / Divisor);

        X = RoundToInt64(TReal(RX) * F + ScreenCenter.X, "the screen column");
        Y = RoundToInt64(TReal(RY) * F + ScreenCenter.Y, "the screen row");
    }
    // Negated in unsigned arithmetic: low 32 bits of -2^31 give the depth -2^31 again.
    const auto Depth = static_cast<std::int32_t>(
        0u - static_cast<std::uint32_t>(Low32(RoundToInt64(P.Z, "the depth"))));

    TColor Shaded = Color;
    if (BoxSize.Z != 0.0 &&
        (!Fast || FastDepthShade(P.Z, BoxMin.Z, BoxSize.Z, Shaded) == TFastForm::Undecided)) {
        // The back of the box keeps a third of its brightness; a box shallower than 33 1/3
        // is shaded as if it were 50 deep, so its back keeps more.
        const TReal Depth15 = TReal(1.5) * BoxSize.Z;
        // Only a box deeper than any double can be overflows here, and then has no divisor.
        if (Abs(Depth15) >= FromParts<TReal>(0xFFFFFFFFFFFFFC00u, 960)) { // 2^1024 - 2^970
            throw EOverflow("Floating point overflow in ProjectPoint: the depth of the box");
        }
        auto D = ToDouble(Depth15);
        if (D < 50.0) {
            D = 50.0;
        }
        const double T = ToDouble((TReal(P.Z) - TReal(BoxMin.Z)) / D);
        Shaded = BlendIn<TReal, Fast>(Shaded, 0, T);
    }

    Color = Shaded;
    return {Low32(X), Low32(Y), Depth};
}

} // namespace

TFastForm FastDepthShade(double Z, double MinZ, double BoxZ, TColor& Color) {
    // 1.5 * BoxZ is exact with a 64-bit significand, so its double is fl(1.5 * BoxZ), finite
    // below 2^1023 (and then the box cannot overflow). Compared on the bits: a NaN raises no
    // flag here, where the exact form raises its own.
    if (!FastDetail::Below(BoxZ, 1023)) {
        return TFastForm::Undecided;
    }
    double D = 1.5 * BoxZ;
    if (D < 50.0) {
        D = 50.0;
    }
    double T = 0.0;
    if (!NearShadeFraction(Z, MinZ, D, T)) {
        return TFastForm::Undecided;
    }
    if (BlendColorNear(Color, 0, T, Color)) {
        return TFastForm::Rounded;
    }
    if (ExactShadeFraction(Z, MinZ, D, T) == TFastForm::Undecided) {
        return TFastForm::Undecided;
    }
    Color = BlendColor(Color, 0, T); // the fast form where there is no x87
    return TFastForm::Exact;
}

TScreenPoint ProjectPoint(TVec3 P, TColor& Color) {
    return Project<TExtended, !WEFT_X87_EXTENDED>(P, Color);
}

TScreenPoint ProjectPointIn(TExtendedForm Form, TVec3 P, TColor& Color) {
    switch (Form) {
#if WEFT_X87_EXTENDED
    case TExtendedForm::X87:
        return Project<long double, false>(P, Color);
#else
    case TExtendedForm::X87:
        break;
#endif
    case TExtendedForm::Fast:
        return Project<TSoftExtended, true>(P, Color);
    case TExtendedForm::Soft:
        return Project<TSoftExtended, false>(P, Color);
    }
    throw std::invalid_argument("ProjectPointIn: no x87 on this target");
}

} // namespace weft
