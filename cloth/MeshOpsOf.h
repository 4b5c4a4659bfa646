// The whole-mesh operations of MeshOps.h, written once for two kinds of number as the plain step
// is (PhysicsStep.h): double, in which the program runs them, and TCheckedReal, which also works
// out the floating-point flags of each operation, for a processor without flags
// (CheckedSteps.h).
//
// Include only in MeshOps.cpp and CheckedSteps.cpp.
#pragma once

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Node.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/CheckedVec3.h"
#include "geometry/Random.h"

namespace weft {

template <class R> void AccumulateOf(const TD3Node& N) {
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

template <class R> void GustOf(TD3Node& N) {
    // The first column draws nothing, so which node gets which number depends on the order.
    if (N.Left() != nullptr && RandomInt(95) == 0) {
        // The jitter of a finite velocity by 10 is finite and raises nothing.
        N.Velocity =
            PlainVec(VecAdd(StepVec(N.Velocity, R()), StepVec(VecJitter(GustVelocity, 10), R())));
    }
}

inline void RotateNode(TD3Node& N) {
    VecRotate(N.Position, RotationAxis, RotationAngle);
    VecRotate(N.Velocity, RotationAxis, RotationAngle);
    VecRotate(N.Normal, RotationAxis, RotationAngle);
}

template <class R> void VisitMeshOf(TD3Node& First, TVisitKind Kind) {
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            switch (Kind) {
            case vkAccumulate:
                AccumulateOf<R>(*N);
                break;
            case vkTranslate:
                N->Position =
                    PlainVec(VecAdd(StepVec(N->Position, R()), StepVec(CenterShift, R())));
                break;
            case vkGust:
                GustOf<R>(*N);
                break;
            case vkRotate:
                RotateNode(*N);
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
    const TStepVec<R> Mean = VecScale(StepVec(PositionSum, R()), R(1.0) / R(GridSize * GridSize));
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

} // namespace weft
