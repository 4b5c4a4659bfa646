// Three-component vectors: positions, velocities, forces and normals of the cloth.
#pragma once

#include <cstdint>

namespace weft {

// X grows to the right, Y downward and Z away from the viewer; at Z = 0 one unit is one pixel.
struct TVec3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    friend bool operator==(const TVec3&, const TVec3&) = default;
};

TVec3 VecAdd(TVec3 A, TVec3 B);
// The vector from point A to point B: B - A. The system has no difference with the other order.
TVec3 VecFromTo(TVec3 A, TVec3 B);
TVec3 VecScale(TVec3 A, double S);
double VecLength(TVec3 A);
// A divided by its length; the X unit vector when the length is not greater than zero.
TVec3 VecNormalize(TVec3 A);
TVec3 VecSetLength(TVec3 A, double L);
// A moved by a random offset within [-W/2, W/2) in each component: three draws, X first.
TVec3 VecJitter(TVec3 A, double W);
TVec3 VecCross(TVec3 A, TVec3 B);
// Turns V in place about axis 1 (X), 2 (Y) or 3 (Z) by -Angle in the right-handed sense;
// any other axis leaves V as it is.
void VecRotate(TVec3& V, std::int32_t Axis, double Angle);

} // namespace weft
