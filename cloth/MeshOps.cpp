#include "cloth/MeshOps.h"

#include "cloth/CheckedSteps.h"
#include "cloth/Mesh.h"
#include "cloth/Physics.h"
#include "cloth/SharedState.h"
#include "geometry/CheckedVec3.h"
#include "geometry/ExtendedReal.h"
#include "geometry/Random.h"

#include <cfenv>
#include <cmath>

namespace weft {

namespace {

// Written once for doubles and for checked numbers (geometry/CheckedVec3.h), as the step is.
template <class R> void Accumulate(const TD3Node& N) {
    PositionSum = PlainVec(VecAdd(StepVec(PositionSum, R()), StepVec(N.Position, R())));
    auto Widen = [](double& Min, double& Max, double V) {
        if (R(Min) > R(V)) {
            Min = V;
        }
        if (R(Max) < R(V)) {
            Max = V;
        }
    };
    Widen(BoxMin.X, BoxMax.X, N.Position.X);
    Widen(BoxMin.Y, BoxMax.Y, N.Position.Y);
    Widen(BoxMin.Z, BoxMax.Z, N.Position.Z);
}

template <class R> void Gust(TD3Node& N) {
    // The first column draws nothing, so which node gets which number depends on the order.
    if (N.Left() != nullptr && RandomInt(95) == 0) {
        // The jitter of a finite velocity by 10 is finite and raises nothing.
        N.Velocity =
            PlainVec(VecAdd(StepVec(N.Velocity, R()), StepVec(VecJitter(GustVelocity, 10), R())));
    }
}

void Rotate(TD3Node& N) {
    VecRotate(N.Position, RotationAxis, RotationAngle);
    VecRotate(N.Velocity, RotationAxis, RotationAngle);
    VecRotate(N.Normal, RotationAxis, RotationAngle);
}

template <class R> void VisitMeshOf(TD3Node& First, TVisitKind Kind) {
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            switch (Kind) {
            case vkAccumulate:
                Accumulate<R>(*N);
                break;
            case vkTranslate:
                N->Position =
                    PlainVec(VecAdd(StepVec(N->Position, R()), StepVec(CenterShift, R())));
                break;
            case vkGust:
                Gust<R>(*N);
                break;
            case vkRotate:
                Rotate(*N);
                break;
            }
        }
    }
}

template <class R> void RecenterOf() {
    PositionSum = {};
    BoxMin = {};
    BoxMax = {};
    VisitMeshOf<R>(*Mesh, vkAccumulate);
    const TStepVec<R> Mean =
        VecScale(StepVec(PositionSum, R()), R(1.0) / R(GridSize * GridSize));
    BoxSize = PlainVec(VecFromTo(StepVec(BoxMin, R()), StepVec(BoxMax, R())));
    CenterShift = PlainVec(VecScale(Mean, R(-1)));
    VisitMeshOf<R>(*Mesh, vkTranslate);
}

template <class R> void PinColumnOf() {
    R Y = MeshOrigin.Y;
    for (TD3Node* N = Mesh; N != nullptr; N = N->Down()) {
        N->Position = {MeshOrigin.X, PlainOf(Y), 0.0};
        Y = Y + R(N->Params.RestLength);
    }
}

#if WEFT_SOFT_FENV
// Where the processor has no flags (CheckedSteps.h): the operation in checked numbers, its
// flags raised, unless Clean, which shows that it raises none.
void RaisingFlags(bool Clean, void (*Plain)(), int (*Checked)()) {
    if (Clean) {
        Plain();
    } else {
        std::feraiseexcept(Checked());
    }
}
#endif

// Below this, a sum of fewer than 2^100 such values is far from overflowing.
constexpr double Safe = 0x1p900;

bool Small(double V) {
    return std::fabs(V) < Safe;
}
bool Small(const TVec3& V) {
    return Small(V.X) && Small(V.Y) && Small(V.Z);
}

// Whether every node's position (Velocity false) or velocity is Small.
bool AllSmall(bool Velocity) {
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (const TD3Node* N = Row; N != nullptr; N = N->Right()) {
            if (!Small(Velocity ? N->Velocity : N->Position)) {
                return false;
            }
        }
    }
    return true;
}

// The flags of F run in checked numbers.
template <class F> int FlagsOf(F Checked) {
    CheckedFlags = 0;
    Checked();
    return CheckedFlags;
}

void PlainGusts() {
    VisitMeshOf<double>(*Mesh, vkGust);
}

} // namespace

void VisitMesh(TD3Node& First, TVisitKind Kind) {
    VisitMeshOf<double>(First, Kind);
}

void Recenter() {
    if (Mesh == nullptr) {
        return;
    }
#if WEFT_SOFT_FENV
    RaisingFlags(RecenterRaisesNothing(), RecenterOf<double>, CheckedRecenter);
#else
    RecenterOf<double>();
#endif
}

void PinColumn() {
#if WEFT_SOFT_FENV
    RaisingFlags(PinColumnRaisesNothing(), PinColumnOf<double>, CheckedPinColumn);
#else
    PinColumnOf<double>();
#endif
}

void ApplyGusts() {
    if (Mesh == nullptr) {
        return;
    }
#if WEFT_SOFT_FENV
    RaisingFlags(GustsRaiseNothing(), PlainGusts, CheckedGusts);
#else
    PlainGusts();
#endif
}

bool RecenterRaisesNothing() {
    // Small positions, fewer than 2^100 of them and a grid of at least one node: every sum,
    // the mean, the box and every moved position are finite.
    return GridSize != 0 && AllSmall(false);
}

bool PinColumnRaisesNothing() {
    // The rest lengths pile up along the first column.
    if (!Small(MeshOrigin.X) || !Small(MeshOrigin.Y)) {
        return false;
    }
    for (const TD3Node* N = Mesh; N != nullptr; N = N->Down()) {
        if (!Small(N->Params.RestLength)) {
            return false;
        }
    }
    return true;
}

bool GustsRaiseNothing() {
    // The velocity a gust adds is finite and small.
    return AllSmall(true);
}

int CheckedRecenter() {
    return FlagsOf(RecenterOf<TCheckedReal>);
}

int CheckedPinColumn() {
    return FlagsOf(PinColumnOf<TCheckedReal>);
}

int CheckedGusts() {
    return FlagsOf([] { VisitMeshOf<TCheckedReal>(*Mesh, vkGust); });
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
