#include "cloth/MeshOps.h"

#include "cloth/CheckedSteps.h"
#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOpsOf.h"
#include "cloth/Physics.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/Random.h"

#include <cfenv>

namespace weft {

namespace {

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
    const TVec3 K = ChosenTraits().GentleKnock ? TVec3{0.0, V, 100.0} : TVec3{V, V, V};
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
    return ChosenTraits().GentleKnock ? 13 : 20 + RandomInt(20);
}

} // namespace weft
