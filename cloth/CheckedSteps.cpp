#include "cloth/CheckedSteps.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOpsOf.h"
#include "cloth/PhysicsStep.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace weft {

namespace {

// The largest magnitude of some values; infinite once one of them is NaN.
struct TLargest {
    double Value = 0.0;

    void Take(double V) {
        const double A = std::fabs(V);
        if (A > Value) {
            Value = A;
        } else if (A != A) {
            Value = std::numeric_limits<double>::infinity();
        }
    }
    void Take(const TVec3& V) {
        Take(V.X);
        Take(V.Y);
        Take(V.Z);
    }
};

// Below this, the square of a sum of a few such values, or their product, is far from
// overflowing.
constexpr double Safe = 0x1p480;

// Below this, a sum of fewer than 2^100 such values is far from overflowing.
constexpr double SafeSummand = 0x1p900;

bool Small(double V) {
    return std::fabs(V) < SafeSummand;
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

} // namespace

bool SubstepsRaiseNothing(std::int32_t Count) {
    if (Mesh == nullptr || std::isnan(MaxStep)) {
        return false;
    }
    // Over every node stepped: the largest position (its own and every neighbour's that its
    // step reads), velocity, spring constant, bend factor, rest length, mass, inverse mass and
    // limit of the change of velocity, each as the step works it out.
    TLargest Position, Velocity, Constant, Bend, Rest, Mass, InverseMass, Limit;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (const TD3Node* N = Row; N != nullptr; N = N->Right()) {
            Position.Take(N->Position);
            for (const TNodeLink& Link : N->Links) {
                if (Link.A != nullptr) {
                    Position.Take(Link.A->Position);
                }
                if (Link.B != nullptr) {
                    Position.Take(Link.B->Position);
                }
            }
            Velocity.Take(N->Velocity);
            Constant.Take(N->Params.Stiffness);
            Constant.Take(N->Params.ShearStiffness);
            Bend.Take(N->Params.BendFactor);
            Rest.Take(N->Params.RestLength);
            Mass.Take(N->Mass);
            InverseMass.Take(1.0 / N->Mass);
            Limit.Take(0.5 * N->Params.RestLength / TimeStep);
        }
    }
    TLargest Setting;
    Setting.Take(GravityDir);
    Setting.Take(Gravity);
    Setting.Take(Damping);
    Setting.Take(TimeStep);
    const double Steps = Count;

    // By induction over the substeps, with a factor 2 for every rounding: the change of
    // velocity of a substep is at most its limit (it is cut to it), so no velocity exceeds
    // MostVelocity, and no node moves farther than Steps moves at that speed from where it
    // started, so no position exceeds MostPosition.
    const double MostVelocity = 2.0 * (Velocity.Value + Steps * Limit.Value);
    const double MostPosition = 2.0 * (Position.Value + Steps * TimeStep * MostVelocity);
    // With both below Safe: a way to a neighbour and its square, the sum of two ways, a
    // normal, a move and its square are all far from overflowing. The net force is at most
    // gravity, four pairs of springs (each its constant times its rest length and the length)
    // with four bends, and damping; the change of velocity before its cut is that over the mass
    // times the time step, and its square must not overflow either.
    const double Stretch = 2.0 * Rest.Value + 4.0 * MostPosition;
    const double Force =
        2.0 * (Setting.Value * Setting.Value * Mass.Value +
               4.0 * (2.0 * Stretch * Constant.Value + 4.0 * MostPosition * Bend.Value) +
               MostVelocity * Setting.Value);
    const double Accelerated = 2.0 * Force * InverseMass.Value;
    const double Change = Accelerated * TimeStep;
    // Every bound below Safe, and none NaN; a mass of zero has an infinite inverse.
    for (double Bound : {MostVelocity, MostPosition, Setting.Value, Rest.Value, Constant.Value,
                         Bend.Value, Mass.Value, InverseMass.Value, Accelerated, Change}) {
        if (!(Bound < Safe)) {
            return false;
        }
    }
    return true;
}

int CheckedSubsteps(std::int32_t Count) {
    CheckedFlags = 0;
    for (std::int32_t S = 0; S < Count && Mesh != nullptr; ++S) {
        SubstepOf<TCheckedReal>(*Mesh);
    }
    return CheckedFlags;
}

bool RanCheckedSubsteps(std::int32_t Count) {
    if (Mesh == nullptr || Count <= 0 || SubstepsRaiseNothing(Count)) {
        return false;
    }
    std::feraiseexcept(CheckedSubsteps(Count));
    return true;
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

} // namespace weft
