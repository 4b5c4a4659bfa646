#include "geometry/Vec3.h"

#include "geometry/Random.h"

#include <cmath>

namespace weft {

TVec3 VecAdd(TVec3 A, TVec3 B) {
    return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}

TVec3 VecFromTo(TVec3 A, TVec3 B) {
    return {B.X - A.X, B.Y - A.Y, B.Z - A.Z};
}

TVec3 VecScale(TVec3 A, double S) {
    return {A.X * S, A.Y * S, A.Z * S};
}

double VecLength(TVec3 A) {
    return std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z);
}

TVec3 VecNormalize(TVec3 A) {
    const double L = VecLength(A);
    if (L > 0.0) {
        return {A.X / L, A.Y / L, A.Z / L};
    }
    return {1.0, 0.0, 0.0};
}

TVec3 VecSetLength(TVec3 A, double L) {
    return VecScale(VecNormalize(A), L);
}

TVec3 VecJitter(TVec3 A, double W) {
    constexpr double Scale = 1e7;
    // n counts the offsets in units of 1e-7; its half is taken as a real, so an odd n gives
    // offsets on half units.
    const std::int32_t N = static_cast<std::int32_t>(std::llrint(W * Scale));
    const double Half = N / 2.0;
    const double DX = (RandomInt(N) - Half) / Scale;
    const double DY = (RandomInt(N) - Half) / Scale;
    const double DZ = (RandomInt(N) - Half) / Scale;
    return {A.X + DX, A.Y + DY, A.Z + DZ};
}

TVec3 VecCross(TVec3 A, TVec3 B) {
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

void VecRotate(TVec3& V, std::int32_t Axis, double Angle) {
    // One rule for the three axes: the pair (a, b) becomes (a*c + b*s, b*c - a*s).
    double* A = nullptr;
    double* B = nullptr;
    switch (Axis) {
    case 1:
        A = &V.Y;
        B = &V.Z;
        break;
    case 2:
        A = &V.Z;
        B = &V.X;
        break;
    case 3:
        A = &V.X;
        B = &V.Y;
        break;
    default:
        return;
    }
    const double C = std::cos(Angle);
    const double S = std::sin(Angle);
    const double OldA = *A;
    const double OldB = *B;
    *A = OldA * C + OldB * S;
    *B = OldB * C - OldA * S;
}

} // namespace weft
