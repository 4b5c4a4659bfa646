// Three-component vectors: positions, velocities, forces and normals of the cloth.
#pragma once

#include <cmath>
#include <cstdint>

namespace weft {

// X grows to the right, Y downward and Z away from the viewer; at Z = 0 one unit is one pixel.
struct TVec3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    friend bool operator==(const TVec3&, const TVec3&) = default;
};

// The operations of the physics step are defined here, so that the step and the other loops
// over every node need no call per vector operation.
inline TVec3 VecAdd(TVec3 A, TVec3 B) {
    return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}
// The vector from point A to point B: B - A. The system has no difference with the other order.
inline TVec3 VecFromTo(TVec3 A, TVec3 B) {
    return {B.X - A.X, B.Y - A.Y, B.Z - A.Z};
}
inline TVec3 VecScale(TVec3 A, double S) {
    return {A.X * S, A.Y * S, A.Z * S};
}
inline double VecLength(TVec3 A) {
    return std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z);
}
// A divided by its length; the X unit vector when the length is not greater than zero.
inline TVec3 VecNormalize(TVec3 A) {
    const double L = VecLength(A);
    if (L > 0.0) {
        return {A.X / L, A.Y / L, A.Z / L};
    }
    return {1.0, 0.0, 0.0};
}
inline TVec3 VecSetLength(TVec3 A, double L) {
    return VecScale(VecNormalize(A), L);
}
// A moved by a random offset within [-W/2, W/2) in each component: three draws, X first.
TVec3 VecJitter(TVec3 A, double W);
inline TVec3 VecCross(TVec3 A, TVec3 B) {
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
// Turns V in place about axis 1 (X), 2 (Y) or 3 (Z) by -Angle in the right-handed sense;
// any other axis leaves V as it is. The cosine and sine are SinCos's, correctly rounded.
void VecRotate(TVec3& V, std::int32_t Axis, double Angle);

} // namespace weft
