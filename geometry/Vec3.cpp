#include "geometry/Vec3.h"

#include "geometry/Random.h"
#include "geometry/SinCos.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace weft {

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

namespace {

// A rotation turns every vector of the mesh by one angle: its sine and cosine are worked out
// once. An angle that is not finite is never kept, so that each call raises what SinCos raises.
TSinCos SinCosOfRotation(double Angle) {
    thread_local std::uint64_t Last = std::bit_cast<std::uint64_t>(0.0);
    thread_local TSinCos Known = SinCos(0.0);
    if (std::bit_cast<std::uint64_t>(Angle) == Last) {
        return Known;
    }
    const TSinCos Now = SinCos(Angle);
    if (std::isfinite(Angle)) {
        Last = std::bit_cast<std::uint64_t>(Angle);
        Known = Now;
    }
    return Now;
}

} // namespace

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
    const TSinCos Turn = SinCosOfRotation(Angle);
    const double C = Turn.Cos;
    const double S = Turn.Sin;
    const double OldA = *A;
    const double OldB = *B;
    *A = OldA * C + OldB * S;
    *B = OldB * C - OldA * S;
}

} // namespace weft
