// The perspective projection of a point of the cloth's space onto the frame, with depth shading.
#pragma once

#include "geometry/Color.h"
#include "geometry/Vec3.h"

#include <cstdint>

namespace weft {

// A projected point: pixel column, pixel row and depth (larger is nearer the viewer).
struct TScreenPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Depth = 0;

    friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

// Projects P for the eye at (0, 0, -ViewDistance) onto the frame centred on ScreenCenter, and
// dims Color by P's depth in the box of the last recentering. Throws EZeroDivide for a point in
// the eye's plane, EInvalidOp/EOverflow for a value with no 64-bit integer; Color and the
// result are then left unwritten.
TScreenPoint ProjectPoint(TVec3 P, TColor& Color);
// ProjectPoint with its expressions of a 64-bit significand in one form (TExtendedForm), for
// the tests and the benchmark that compare them; the x87 throws std::invalid_argument where
// the target has none. ProjectPoint takes the x87 where there is one, the fast form elsewhere.
TScreenPoint ProjectPointIn(TExtendedForm Form, TVec3 P, TColor& Color);
// The depth shading of ProjectPoint in the fast form: Color blended toward black by
// T = (Z - MinZ) / D, D = 1.5 * BoxZ raised to 50, decided from T in doubles (Rounded) or from T
// worked out exactly (Exact, the channels then blended by BlendColor); Undecided, Color not
// written, where neither can tell. BoxZ must not be 0.
TFastForm FastDepthShade(double Z, double MinZ, double BoxZ, TColor& Color);

} // namespace weft
