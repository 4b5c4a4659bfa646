#include "cloth/MeshOps.h"

#include "cloth/Mesh.h"
#include "cloth/Physics.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/Random.h"

namespace weft {

namespace {

void Accumulate(const TD3Node& N) {
    PositionSum = VecAdd(PositionSum, N.Position);
    auto Widen = [](double& Min, double& Max, double V) {
        if (Min > V) {
            Min = V;
        }
        if (Max < V) {
            Max = V;
        }
    };
    Widen(BoxMin.X, BoxMax.X, N.Position.X);
    Widen(BoxMin.Y, BoxMax.Y, N.Position.Y);
    Widen(BoxMin.Z, BoxMax.Z, N.Position.Z);
}

void Gust(TD3Node& N) {
    // The first column draws nothing, so which node gets which number depends on the order.
    if (N.Left() != nullptr && RandomInt(95) == 0) {
        N.Velocity = VecAdd(N.Velocity, VecJitter(GustVelocity, 10));
    }
}

void Rotate(TD3Node& N) {
    VecRotate(N.Position, RotationAxis, RotationAngle);
    VecRotate(N.Velocity, RotationAxis, RotationAngle);
    VecRotate(N.Normal, RotationAxis, RotationAngle);
}

} // namespace

void VisitMesh(TD3Node& First, TVisitKind Kind) {
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            switch (Kind) {
            case vkAccumulate:
                Accumulate(*N);
                break;
            case vkTranslate:
                N->Position = VecAdd(N->Position, CenterShift);
                break;
            case vkGust:
                Gust(*N);
                break;
            case vkRotate:
                Rotate(*N);
                break;
            }
        }
    }
}

void Recenter() {
    if (Mesh == nullptr) {
        return;
    }
    PositionSum = {};
    BoxMin = {};
    BoxMax = {};
    VisitMesh(*Mesh, vkAccumulate);
    const TVec3 Mean = VecScale(PositionSum, 1.0 / (GridSize * GridSize));
    BoxSize = VecFromTo(BoxMin, BoxMax);
    CenterShift = VecScale(Mean, -1);
    VisitMesh(*Mesh, vkTranslate);
}

void PinColumn() {
    double Y = MeshOrigin.Y;
    for (TD3Node* N = Mesh; N != nullptr; N = N->Down()) {
        N->Position = {MeshOrigin.X, Y, 0.0};
        Y = Y + N->Params.RestLength;
    }
}

void ApplyGusts() {
    if (Mesh != nullptr) {
        VisitMesh(*Mesh, vkGust);
    }
}

void RotateMesh(std::int32_t Axis) {
    if (Mesh == nullptr) {
        return;
    }
    RotationAxis = Axis;
    VisitMesh(*Mesh, vkRotate);
    UpdateNormal(*Mesh);
}

void Knock(std::int32_t Amplitude) {
    if (Mesh == nullptr) {
        return;
    }
    TD3Node* N = Mesh;
    const std::int32_t R = RandomInt(4) + GridSize / 2 - 2;
    for (std::int32_t I = 0; I < R && N->Down() != nullptr; ++I) {
        N = N->Down();
    }
    const std::int32_t C = RandomInt(4) + GridSize / 2 - 2;
    for (std::int32_t I = 0; I < C && N->Right() != nullptr; ++I) {
        N = N->Right();
    }
    // Evaluated with a 64-bit significand and rounded once when stored: V is then exactly
    // -22 x Amplitude for the mass 0.3 (-858 for 39, where plain doubles give -858.0000000000001).
    // 0.33L: 0.33 rounded to a 64-bit significand.
    const TExtended ThirtyThreeHundredths = ExtendedFromParts(0xA8F5C28F5C28F5C3u, -65);
    const double V =
        ToDouble(-TExtended(KnockStrength) * Amplitude * ThirtyThreeHundredths / N->Mass);
    const TVec3 K = Material == 5 ? TVec3{0.0, V, 100.0} : TVec3{V, V, V};
    N->Velocity = K;
    if (N->Right() != nullptr) {
        N->Right()->Velocity = K;
    }
    if (N->Left() != nullptr) {
        N->Left()->Velocity = K;
    }
    AtRest = false;
}

std::int32_t KnockAmplitude() {
    return Material == 5 ? 13 : 20 + RandomInt(20);
}

} // namespace weft
