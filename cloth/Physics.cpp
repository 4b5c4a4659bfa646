#include "cloth/Physics.h"

#include "cloth/SharedState.h"

#include <cmath>

namespace weft {

double DiagonalRestLength(double RestLength) {
    // 2 R^2 is exact for any whole R below 2^26, and sqrt rounds correctly, so this is the
    // double nearest to R * sqrt(2); R times the double nearest to sqrt(2) is off by one bit
    // for many R (3, 6, 9, ...), and a diagonal of the mesh as built would then not be at rest.
    return std::sqrt(2.0 * RestLength * RestLength);
}

TVec3 SpringForce(TVec3 D, double Rest, double K) {
    const double L = VecLength(D);
    const double E = Rest - L;
    if (std::fabs(E) > 0.0) {
        return VecSetLength(D, -E * K);
    }
    return {};
}

TVec3 ComputeLinkForce(const TD3Node& N, TLinkKind Kind) {
    const TNodeLink& Link = N.Link(Kind);
    const bool Straight = Kind == lkRow || Kind == lkColumn;
    const double Rest = Straight ? N.Params.RestLength : DiagonalRestLength(N.Params.RestLength);
    const double K = Straight ? N.Params.Stiffness : N.Params.ShearStiffness;

    TVec3 DA, FA, DB, FB;
    if (Link.A != nullptr) {
        DA = VecFromTo(N.Position, Link.A->Position);
        FA = SpringForce(DA, Rest, K);
    }
    if (Link.B != nullptr) {
        DB = VecFromTo(N.Position, Link.B->Position);
        FB = SpringForce(DB, Rest, K);
    }
    TVec3 Bend;
    if (Link.A != nullptr && Link.B != nullptr) {
        Bend = VecScale(VecAdd(DA, DB), N.Params.BendFactor);
    }
    return VecAdd(Bend, VecAdd(FA, FB));
}

void ComputeForces(TD3Node& N) {
    N.GravityForce = VecScale(GravityDir, Gravity * N.Mass);
    for (TLinkKind Kind : AllLinkKinds) {
        N.LinkForceOf(Kind) = ComputeLinkForce(N, Kind);
    }
    N.DampingForce = VecScale(N.Velocity, -Damping);
    N.NetForce = {};
    N.NetForce = VecAdd(N.NetForce, N.GravityForce);
    for (TLinkKind Kind : AllLinkKinds) {
        N.NetForce = VecAdd(N.NetForce, N.LinkForceOf(Kind));
    }
    N.NetForce = VecAdd(N.NetForce, N.DampingForce);
}

void UpdateNormal(TD3Node& N) {
    const TVec3 T1 = N.Left() != nullptr ? VecFromTo(N.Left()->Position, N.Position)
                                         : VecFromTo(N.Position, N.Right()->Position);
    const TVec3 T2 = N.Up() != nullptr ? VecFromTo(N.Up()->Position, N.Position)
                                       : VecFromTo(N.Position, N.Down()->Position);
    N.Normal = VecCross(T1, T2);
}

namespace {

// One node's semi-implicit Euler step: the velocity changes first, then the node moves by it.
void StepOneNode(TD3Node& N) {
    ComputeForces(N);
    TVec3 DV = VecScale(VecScale(N.NetForce, 1.0 / N.Mass), TimeStep);
    // The change of velocity alone may move the node by at most half a rest length.
    const double Limit = 0.5 * N.Params.RestLength / TimeStep;
    if (VecLength(DV) > Limit) {
        DV = VecSetLength(DV, Limit);
    }
    N.Velocity = VecAdd(N.Velocity, DV);
    const TVec3 Move = VecScale(N.Velocity, TimeStep);
    if (VecLength(Move) > MaxStep) {
        MaxStep = VecLength(Move);
    }
    N.Position = VecAdd(N.Position, Move);
    UpdateNormal(N);
}

} // namespace

bool OutsideViewBox(const TVec3& P) {
    return P.X > ScreenCenter.X || P.X < -ScreenCenter.X || P.Y > ScreenCenter.Y ||
           P.Y < -ScreenCenter.Y;
}

// Compiled as one body, with the step of a node, its forces and every vector operation inlined:
// a call per node or per spring would cost more than the spring's arithmetic.
[[gnu::flatten]] void StepNode(TD3Node& N) {
    // Each node moves before its right neighbour is stepped, so that neighbour reads the new
    // position of its Left (and of its UpLeft, Up and UpRight from the row above).
    for (TD3Node* P = &N; P != nullptr; P = P->Right()) {
        StepOneNode(*P);
    }
}

void Substep(TD3Node& First) {
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        StepNode(*Row);
        // Only the first node of each row is tested, and only for X and Y.
        if (OutsideViewBox(Row->Position)) {
            Halted = true;
        }
    }
}

} // namespace weft
