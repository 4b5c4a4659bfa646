// One substep over the mesh held in a TWaveState, wave after wave, several nodes of a wave at a
// time. Every node goes through the operations of the plain step (Physics.cpp) in the same
// order and with the same operands, so every result is the same to the bit; only what the plain
// step computes twice (a spring's length, the length of the change of velocity and of the move)
// is computed once, and the normals that the next substep replaces are worked out only when
// they could raise an error flag (TWaveState::WildPositions).
//
// The lanes run both sides of every choice the plain step makes per node and pick one. The side
// the plain step would not take only ever works on zeros, on finite constants of the run, or on
// a value whose NaN or infinity the plain step meets as well, so it raises no floating-point
// error flag that the plain step does not raise. Lanes past the last node of a wave work on
// the zero padding, whose positions and velocities stay zero.
//
// Include only in a translation unit that instantiates it for one lane type, inside the region
// compiled for that lane type's instruction set, after every header this one includes.
#pragma once

#include "cloth/WaveState.h"

#include <cstddef>
#include <cstdint>

namespace weft {

template <class L> class TWaveKernel {
public:
    // One substep of every node. Final: store the normals and the force slots, which the
    // substeps before the last of a run would only overwrite.
    template <bool Final> static void Substep(TWaveState& State, const TWaveConstants& C) {
        const TWaveLayout& Layout = State.Layout();
        const TConstants K(C, Layout);
        V MaxLanes = L::Load(State.MaxStepLanes);
        V Discarded = L::Load(State.DiscardedNormals);
        bool Wild = State.WildPositions;
        for (std::int32_t T = 0; T < Layout.Waves(); ++T) {
            const std::int32_t Count = Layout.Count(T);
            const V WaveT = L::Splat(T);
            const V CountLanes = L::Splat(Count);
            const V FirstRow = L::Splat(Layout.FirstRow(T));
            std::ptrdiff_t Shifts[wnCount];
            for (std::int32_t N = 0; N < wnCount; ++N) {
                Shifts[N] = Layout.Shift(T, static_cast<TWaveNeighbour>(N));
            }
            for (std::int32_t Lane = 0; Lane < Count; Lane += L::Width) {
                const V LaneIndex = L::Splat(Lane) + L::Iota();
                const V Row = FirstRow + LaneIndex;
                const TMasks Masks(L::Less(LaneIndex, CountLanes), Row, WaveT - (Row + Row), K);
                StepLanes<Final>(State, K, Layout.Offset(T) + Lane, Shifts, Masks, MaxLanes,
                                 Discarded, Wild);
            }
        }
        L::Store(State.MaxStepLanes, MaxLanes);
        L::Store(State.DiscardedNormals, Discarded);
        State.WildPositions = Wild;
    }

private:
    using V = typename L::V;
    using M = typename L::M;

    struct TV3 {
        V X, Y, Z;
    };

    struct TConstants {
        TConstants(const TWaveConstants& C, const TWaveLayout& Layout)
            : Zero(L::Splat(0.0)), One(L::Splat(1.0)), TimeStep(L::Splat(C.TimeStep)),
              RestLength(L::Splat(C.RestLength)), DiagonalRest(L::Splat(C.DiagonalRest)),
              Stiffness(L::Splat(C.Stiffness)), ShearStiffness(L::Splat(C.ShearStiffness)),
              BendFactor(L::Splat(C.BendFactor)), NegDamping(L::Splat(C.NegDamping)),
              InverseMass(L::Splat(C.InverseMass)), Limit(L::Splat(C.Limit)),
              Wild(L::Splat(WildMagnitude)), NetStart{L::Splat(C.NetStart.X),
                                                      L::Splat(C.NetStart.Y),
                                                      L::Splat(C.NetStart.Z)},
              LastRow(L::Splat(Layout.Rows() - 1)), LastColumn(L::Splat(Layout.Columns() - 1)) {}
        V Zero, One, TimeStep;
        V RestLength, DiagonalRest, Stiffness, ShearStiffness, BendFactor;
        V NegDamping, InverseMass, Limit, Wild;
        TV3 NetStart;
        V LastRow, LastColumn;
    };

    // Which lanes hold a node, and which of their neighbours exist.
    struct TMasks {
        TMasks(M IsNode, V Row, V Column, const TConstants& K)
            : Node(IsNode), Left(L::And(IsNode, L::Less(K.Zero, Column))),
              Right(L::And(IsNode, L::Less(Column, K.LastColumn))),
              Up(L::And(IsNode, L::Less(K.Zero, Row))),
              Down(L::And(IsNode, L::Less(Row, K.LastRow))) {}
        M Node, Left, Right, Up, Down;
    };

    static TV3 Load3(const TWaveState& S, TWaveField X, std::ptrdiff_t Slot) {
        return {L::Load(S.Field(X) + Slot), L::Load(S.Field(TWaveField(X + 1)) + Slot),
                L::Load(S.Field(TWaveField(X + 2)) + Slot)};
    }
    static void Store3(TWaveState& S, TWaveField X, std::ptrdiff_t Slot, const TV3& A) {
        L::Store(S.Field(X) + Slot, A.X);
        L::Store(S.Field(TWaveField(X + 1)) + Slot, A.Y);
        L::Store(S.Field(TWaveField(X + 2)) + Slot, A.Z);
    }

    static TV3 Add(const TV3& A, const TV3& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
    // B - A, as VecFromTo(A, B).
    static TV3 FromTo(const TV3& A, const TV3& B) { return {B.X - A.X, B.Y - A.Y, B.Z - A.Z}; }
    static TV3 Scale(const TV3& A, V S) { return {A.X * S, A.Y * S, A.Z * S}; }
    static V Length(const TV3& A) { return L::Sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z); }
    static TV3 Cross(const TV3& A, const TV3& B) {
        return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
    }
    static TV3 Keep(M C, const TV3& A) {
        return {L::Keep(C, A.X), L::Keep(C, A.Y), L::Keep(C, A.Z)};
    }
    static TV3 Select(M C, const TV3& A, const TV3& B) {
        return {L::Select(C, A.X, B.X), L::Select(C, A.Y, B.Y), L::Select(C, A.Z, B.Z)};
    }

    // VecSetLength(A, S) for an A whose length is Len: the direction of A, or (1, 0, 0) where
    // Len is not above zero, scaled by S.
    static TV3 SetLength(const TV3& A, V Len, V S, const TConstants& K) {
        const M Positive = L::Positive(Len);
        const V Divisor = L::Select(Positive, Len, K.One);
        return {L::Select(Positive, A.X / Divisor, K.One) * S, L::Keep(Positive, A.Y / Divisor) * S,
                L::Keep(Positive, A.Z / Divisor) * S};
    }

    // SpringForce(D, Rest, Stiffness) where Present; D is zero elsewhere.
    static TV3 Spring(const TV3& D, M Present, V Rest, V Stiffness, const TConstants& K) {
        const V Len = Length(D);
        const V E = Rest - Len;
        const M Pulls = L::And(Present, L::Greater(L::Abs(E), K.Zero));
        return Keep(Pulls, SetLength(D, Len, (-E) * Stiffness, K));
    }

    // ComputeLinkForce of one kind, from the positions of its A and B neighbours.
    static TV3 LinkForce(const TV3& P, const TV3& A, M HasA, const TV3& B, M HasB, V Rest,
                         V Stiffness, const TConstants& K) {
        const TV3 DA = Keep(HasA, FromTo(P, A));
        const TV3 DB = Keep(HasB, FromTo(P, B));
        const TV3 FA = Spring(DA, HasA, Rest, Stiffness, K);
        const TV3 FB = Spring(DB, HasB, Rest, Stiffness, K);
        const M Both = L::And(HasA, HasB);
        const TV3 Bend = Keep(Both, Scale(Keep(Both, Add(DA, DB)), K.BendFactor));
        return Add(Bend, Add(FA, FB));
    }

    // Inlined into the wave loop: a call for every vector of a wave would spill and reload the
    // constants around it.
    template <bool Final>
    [[gnu::always_inline]] static inline void
    StepLanes(TWaveState& S, const TConstants& K, std::ptrdiff_t Slot, const std::ptrdiff_t* Shifts,
              const TMasks& Is, V& MaxLanes, V& Discarded, bool& Wild) {
        const TV3 P = Load3(S, wfPositionX, Slot);
        const TV3 Velocity = Load3(S, wfVelocityX, Slot);
        const TV3 Left = Load3(S, wfPositionX, Slot + Shifts[wnLeft]);
        const TV3 Right = Load3(S, wfPositionX, Slot + Shifts[wnRight]);
        const TV3 Up = Load3(S, wfPositionX, Slot + Shifts[wnUp]);
        const TV3 Down = Load3(S, wfPositionX, Slot + Shifts[wnDown]);

        // ComputeForces, slot by slot in the order of the sum.
        const TV3 RowForce =
            LinkForce(P, Left, Is.Left, Right, Is.Right, K.RestLength, K.Stiffness, K);
        const TV3 ColumnForce =
            LinkForce(P, Up, Is.Up, Down, Is.Down, K.RestLength, K.Stiffness, K);
        const TV3 DiagonalForce =
            LinkForce(P, Load3(S, wfPositionX, Slot + Shifts[wnUpLeft]), L::And(Is.Up, Is.Left),
                      Load3(S, wfPositionX, Slot + Shifts[wnDownRight]), L::And(Is.Down, Is.Right),
                      K.DiagonalRest, K.ShearStiffness, K);
        const TV3 AntiDiagonalForce =
            LinkForce(P, Load3(S, wfPositionX, Slot + Shifts[wnUpRight]), L::And(Is.Up, Is.Right),
                      Load3(S, wfPositionX, Slot + Shifts[wnDownLeft]), L::And(Is.Down, Is.Left),
                      K.DiagonalRest, K.ShearStiffness, K);
        const TV3 DampingForce = Scale(Velocity, K.NegDamping);
        const TV3 NetForce = Add(
            Add(Add(Add(Add(K.NetStart, RowForce), ColumnForce), DiagonalForce), AntiDiagonalForce),
            DampingForce);

        // StepNode: the change of velocity, cut to Limit, then the move.
        TV3 DV = Scale(Scale(NetForce, K.InverseMass), K.TimeStep);
        const V DVLength = Length(DV);
        const M Cut = L::Greater(DVLength, K.Limit);
        if (L::Any(Cut)) {
            DV = Select(Cut, SetLength(DV, DVLength, K.Limit, K), DV);
        }
        const TV3 NewVelocity = Add(Velocity, DV);
        const TV3 Move = Scale(NewVelocity, K.TimeStep);
        const V MoveLength = Length(Move);
        MaxLanes =
            L::Select(L::And(Is.Node, L::Greater(MoveLength, MaxLanes)), MoveLength, MaxLanes);
        const TV3 NewP = Add(P, Move);

        Store3(S, wfPositionX, Slot, Keep(Is.Node, NewP));
        Store3(S, wfVelocityX, Slot, Keep(Is.Node, NewVelocity));

        // UpdateNormal: Left and Up have moved in this substep, Right and Down not yet. Only
        // the operands are chosen, so each lane subtracts exactly what the plain step does.
        const auto Normal = [&] {
            const TV3 Row = FromTo(Keep(Is.Node, Select(Is.Left, Left, NewP)),
                                   Keep(Is.Node, Select(Is.Left, NewP, Right)));
            const TV3 Column = FromTo(Keep(Is.Node, Select(Is.Up, Up, NewP)),
                                      Keep(Is.Node, Select(Is.Up, NewP, Down)));
            return Cross(Row, Column);
        };
        if constexpr (Final) {
            Store3(S, wfNormalX, Slot, Normal());
            Store3(S, wfLinkForceX, Slot, RowForce);
            Store3(S, TWaveField(wfLinkForceX + 3), Slot, ColumnForce);
            Store3(S, TWaveField(wfLinkForceX + 6), Slot, DiagonalForce);
            Store3(S, TWaveField(wfLinkForceX + 9), Slot, AntiDiagonalForce);
            Store3(S, wfDampingForceX, Slot, DampingForce);
            Store3(S, wfNetForceX, Slot, NetForce);
        } else {
            // A move as long as WildMagnitude, or one that is not finite, ends the run's tame
            // positions. A lane without a node keeps a zero velocity: only gravity moves it.
            Wild = Wild || L::Any(L::NotBelow(MoveLength, K.Wild));
            if (Wild) {
                // Kept from being left out, without the memory traffic of storing it.
                const TV3 N = Normal();
                Discarded = L::Or(Discarded, L::Or(N.X, L::Or(N.Y, N.Z)));
            }
        }
    }
};

template <class L> void RunWaveSubstep(TWaveState& State, const TWaveConstants& C, bool Final) {
    if (Final) {
        TWaveKernel<L>::template Substep<true>(State, C);
    } else {
        TWaveKernel<L>::template Substep<false>(State, C);
    }
}

} // namespace weft
