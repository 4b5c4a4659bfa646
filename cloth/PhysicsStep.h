// The plain step, written once for two kinds of number: double, in which the program runs it,
// and TCheckedReal, whose operations also work out the floating-point flags each raises, for
// a processor without flags (CheckedSteps.h). The nodes hold doubles either way: values are
// read into the kind of number and written back as doubles, which changes no bit.
//
// Include only in Physics.cpp and CheckedSteps.cpp.
#pragma once

#include "cloth/Node.h"
#include "cloth/Physics.h"
#include "cloth/SharedState.h"
#include "geometry/CheckedVec3.h"

#include <cmath>
#include <type_traits>

namespace weft {

template <class R> R DiagonalRestLengthOf(R RestLength) {
    using std::sqrt;
    return sqrt(R(2.0) * RestLength * RestLength);
}

template <class R> TStepVec<R> SpringForceOf(TStepVec<R> D, R Rest, R K) {
    using std::fabs;
    const R L = VecLength(D);
    const R E = Rest - L;
    if (fabs(E) > R(0.0)) {
        return VecSetLength(D, -E * K);
    }
    return {};
}

template <class R> TStepVec<R> LinkForceOf(const TD3Node& N, TLinkKind Kind) {
    const TNodeLink& Link = N.Link(Kind);
    const bool Straight = Kind == lkRow || Kind == lkColumn;
    const R Rest = Straight ? R(N.Params.RestLength) : DiagonalRestLengthOf(R(N.Params.RestLength));
    const R K = Straight ? N.Params.Stiffness : N.Params.ShearStiffness;

    TStepVec<R> DA{}, FA{}, DB{}, FB{};
    if (Link.A != nullptr) {
        DA = VecFromTo(StepVec(N.Position, R()), StepVec(Link.A->Position, R()));
        FA = SpringForceOf(DA, Rest, K);
    }
    if (Link.B != nullptr) {
        DB = VecFromTo(StepVec(N.Position, R()), StepVec(Link.B->Position, R()));
        FB = SpringForceOf(DB, Rest, K);
    }
    TStepVec<R> Bend{};
    if (Link.A != nullptr && Link.B != nullptr) {
        Bend = VecScale(VecAdd(DA, DB), R(N.Params.BendFactor));
    }
    return VecAdd(Bend, VecAdd(FA, FB));
}

template <class R> void ComputeForcesOf(TD3Node& N) {
    N.GravityForce = PlainVec(VecScale(StepVec(GravityDir, R()), R(Gravity) * R(N.Mass)));
    for (TLinkKind Kind : AllLinkKinds) {
        N.LinkForceOf(Kind) = PlainVec(LinkForceOf<R>(N, Kind));
    }
    N.DampingForce = PlainVec(VecScale(StepVec(N.Velocity, R()), -R(Damping)));
    N.NetForce = {};
    auto AddToNet = [&N](const TVec3& Force) {
        N.NetForce = PlainVec(VecAdd(StepVec(N.NetForce, R()), StepVec(Force, R())));
    };
    AddToNet(N.GravityForce);
    for (TLinkKind Kind : AllLinkKinds) {
        AddToNet(N.LinkForceOf(Kind));
    }
    AddToNet(N.DampingForce);
}

template <class R> void UpdateNormalOf(TD3Node& N) {
    auto At = [](const TD3Node* Node) { return StepVec(Node->Position, R()); };
    const TStepVec<R> T1 =
        N.Left() != nullptr ? VecFromTo(At(N.Left()), At(&N)) : VecFromTo(At(&N), At(N.Right()));
    const TStepVec<R> T2 =
        N.Up() != nullptr ? VecFromTo(At(N.Up()), At(&N)) : VecFromTo(At(&N), At(N.Down()));
    N.Normal = PlainVec(VecCross(T1, T2));
}

// One node's semi-implicit Euler step: the velocity changes first, then the node moves by it.
template <class R> void StepOneNodeOf(TD3Node& N) {
    ComputeForcesOf<R>(N);
    TStepVec<R> DV = VecScale(VecScale(StepVec(N.NetForce, R()), R(1.0) / R(N.Mass)), R(TimeStep));
    // The change of velocity alone may move the node by at most half a rest length.
    const R Limit = R(0.5) * R(N.Params.RestLength) / R(TimeStep);
    if (VecLength(DV) > Limit) {
        DV = VecSetLength(DV, Limit);
    }
    N.Velocity = PlainVec(VecAdd(StepVec(N.Velocity, R()), DV));
    const TStepVec<R> Move = VecScale(StepVec(N.Velocity, R()), R(TimeStep));
    if (VecLength(Move) > R(MaxStep)) {
        MaxStep = PlainOf(VecLength(Move));
    }
    N.Position = PlainVec(VecAdd(StepVec(N.Position, R()), Move));
    UpdateNormalOf<R>(N);
}

template <class R> bool OutsideViewBoxOf(const TVec3& P) {
    return R(P.X) > R(ScreenCenter.X) || R(P.X) < R(-ScreenCenter.X) ||
           R(P.Y) > R(ScreenCenter.Y) || R(P.Y) < R(-ScreenCenter.Y);
}

template <class R> void StepRowOf(TD3Node& N) {
    // Each node moves before its right neighbour is stepped, so that neighbour reads the new
    // position of its Left (and of its UpLeft, Up and UpRight from the row above).
    for (TD3Node* P = &N; P != nullptr; P = P->Right()) {
        StepOneNodeOf<R>(*P);
    }
}

template <class R> void SubstepOf(TD3Node& First) {
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        if constexpr (std::is_same_v<R, double>) {
            StepNode(*Row); // compiled as one body
        } else {
            StepRowOf<R>(*Row);
        }
        // Only the first node of each row is tested, and only for X and Y.
        if (OutsideViewBoxOf<R>(Row->Position)) {
            Halted = true;
        }
    }
}

} // namespace weft
