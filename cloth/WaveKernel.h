// A run of substeps over the mesh held in a TWaveState, wave after wave, several nodes of a wave
// at a time; in a folded layout, a tail wave of one substep beside a head wave of the next. Every
// node goes through the operations of the plain step (Physics.cpp) in the same order and with the
// same operands, so every result is the same to the bit; only what the plain step computes twice (a
// spring's length) is computed once; the lengths of the change of velocity and of the move are
// compared as squares, and their roots taken only where they are used; and the normals that the
// next substep replaces are worked out only when they could raise an error flag
// (TWaveState::WildPositions). While the positions are tame, springs whose constants are zeros
// (TWaveConstants::Slack) take neither roots nor divisions (SlackSpring.h).
//
// The lanes run both sides of every choice the plain step makes per node and pick one. The side
// the plain step would not take only ever works on zeros, on finite constants of the run, or on
// a value whose NaN or infinity the plain step meets as well, so it raises no floating-point
// error flag that the plain step does not raise. Lanes that hold no node being stepped start
// from zero positions and velocities: in a run of one wave they are padding, which stays zero;
// in a folded run they may hold nodes of the other wave, which are masked out of every load
// into arithmetic and every store.
//
// Include only in a translation unit that instantiates it for one lane type, inside the region
// compiled for that lane type's instruction set, after every header this one includes.
#pragma once

#include "cloth/SlackSpring.h"
#include "cloth/WaveState.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace weft {

// The form of the step that one vector of lanes takes, fixed when the kernel is compiled.
struct TLaneMode {
    bool Final = false;  // the last substep of a run: store the normals and the force slots
    bool Folded = false; // a folded run: only the lanes of the stage's part hold nodes to step
    bool Slack = false;  // springs of zero strength, and tame positions (SlackSpring.h)
    bool Tame = false;   // exact springs on tame positions, whose forces are not stored
};

template <class L> class TWaveKernel {
public:
    // One stage of a run of substeps (TWaveStage). Final: store the normals and the force
    // slots, which the substeps before the last of a run would only overwrite.
    template <bool Final>
    static void Sweep(TWaveState& State, const TWaveConstants& C, TWaveStage Stage) {
        const TWaveLayout& Layout = State.Layout();
        const TConstants K(C);
        TRunFlags Flags{L::Load(State.MoveSquareLanes), L::Load(State.DiscardedNormals),
                        L::Splat(0.0), State.WildPositions, State.WatchMoves};
        const bool Heads = Stage != TWaveStage::Last;
        const bool Tails = Stage != TWaveStage::First;
        const std::vector<TWaveSweep>& Runs = Layout.Sweeps();
        const auto Folds = static_cast<std::size_t>(Layout.Folds());
        // Only lanes that can be left out of loads, stores and arithmetic are given a folded
        // layout (see TWaveLayout).
        assert(L::Masked || Folds == 0);
        if constexpr (L::Masked) {
            for (std::size_t R = 0; R < Folds; ++R) {
                SweepRun<Final, true>(State, K, Runs[R], Heads, Tails, Flags);
            }
        }
        if (Heads) {
            for (std::size_t R = Folds; R < Runs.size(); ++R) {
                SweepRun<Final, false>(State, K, Runs[R], true, false, Flags);
            }
        }
        L::Store(State.MoveSquareLanes, Flags.MoveSquares);
        L::Store(State.DiscardedNormals, Flags.Discarded);
        State.WildPositions = Flags.Wild;
        if (Flags.Watch) {
            L::Store(State.MovedBits, Flags.Moved);
        }
    }

private:
    using V = typename L::V;
    using M = typename L::M;

    struct TV3 {
        V X, Y, Z;
    };

    // What a sweep carries from vector to vector (see TWaveState).
    struct TRunFlags {
        V MoveSquares;
        V Discarded;
        V Moved;
        bool Wild;
        bool Watch;
    };

    struct TConstants {
        explicit TConstants(const TWaveConstants& C)
            : Zero(L::Splat(0.0)), One(L::Splat(1.0)), TimeStep(L::Splat(C.TimeStep)),
              RestLength(L::Splat(C.RestLength)), DiagonalRest(L::Splat(C.DiagonalRest)),
              Stiffness(L::Splat(C.Stiffness)), ShearStiffness(L::Splat(C.ShearStiffness)),
              BendFactor(L::Splat(C.BendFactor)), NegDamping(L::Splat(C.NegDamping)),
              InverseMass(L::Splat(C.InverseMass)), Limit(L::Splat(C.Limit)),
              CutSquare(L::Splat(C.CutSquare)), Slack(C.Slack), RestLow(L::Splat(C.RestSquareLow)),
              RestHigh(L::Splat(C.RestSquareHigh)), DiagonalLow(L::Splat(C.DiagonalSquareLow)),
              DiagonalHigh(L::Splat(C.DiagonalSquareHigh)),
              WildSquare(L::Splat(weft::WildSquare)), NetStart{L::Splat(C.NetStart.X),
                                                               L::Splat(C.NetStart.Y),
                                                               L::Splat(C.NetStart.Z)} {}
        V Zero, One, TimeStep;
        V RestLength, DiagonalRest, Stiffness, ShearStiffness, BendFactor;
        V NegDamping, InverseMass, Limit, CutSquare;
        bool Slack;
        V RestLow, RestHigh, DiagonalLow, DiagonalHigh, WildSquare;
        TV3 NetStart;
    };

    // Which lanes hold a node being stepped, and which of their neighbours exist.
    struct TMasks {
        TMasks(M IsNode, const TWaveState& S, std::ptrdiff_t Slot)
            : Node(IsNode), Left(L::And(IsNode, L::LoadMask(S.Mask(lmLeft) + Slot))),
              Right(L::And(IsNode, L::LoadMask(S.Mask(lmRight) + Slot))),
              Up(L::And(IsNode, L::LoadMask(S.Mask(lmUp) + Slot))),
              Down(L::And(IsNode, L::LoadMask(S.Mask(lmDown) + Slot))) {}
        M Node, Left, Right, Up, Down;
    };

    static TV3 Load3(const TWaveState& S, TWaveField X, std::ptrdiff_t Slot) {
        return {L::Load(S.Field(X) + Slot), L::Load(S.Field(TWaveField(X + 1)) + Slot),
                L::Load(S.Field(TWaveField(X + 2)) + Slot)};
    }
    // The node lanes' own values (zeros elsewhere), and their stores. In a run of one wave
    // every other lane is padding, which holds zeros and may take them again; in a folded run
    // it may be a node that is not being stepped, and is left alone.
    template <bool Folded>
    static TV3 LoadNodes(M Node, const TWaveState& S, TWaveField X, std::ptrdiff_t Slot) {
        if constexpr (Folded) {
            return {L::LoadWhere(Node, S.Field(X) + Slot),
                    L::LoadWhere(Node, S.Field(TWaveField(X + 1)) + Slot),
                    L::LoadWhere(Node, S.Field(TWaveField(X + 2)) + Slot)};
        } else {
            return Load3(S, X, Slot);
        }
    }
    template <bool Folded>
    static void StoreNodes(M Node, TWaveState& S, TWaveField X, std::ptrdiff_t Slot, const TV3& A) {
        if constexpr (Folded) {
            L::StoreWhere(Node, S.Field(X) + Slot, A.X);
            L::StoreWhere(Node, S.Field(TWaveField(X + 1)) + Slot, A.Y);
            L::StoreWhere(Node, S.Field(TWaveField(X + 2)) + Slot, A.Z);
        } else {
            L::Store(S.Field(X) + Slot, L::Keep(Node, A.X));
            L::Store(S.Field(TWaveField(X + 1)) + Slot, L::Keep(Node, A.Y));
            L::Store(S.Field(TWaveField(X + 2)) + Slot, L::Keep(Node, A.Z));
        }
    }

    static TV3 Add(const TV3& A, const TV3& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
    // B - A, as VecFromTo(A, B).
    static TV3 FromTo(const TV3& A, const TV3& B) { return {B.X - A.X, B.Y - A.Y, B.Z - A.Z}; }
    // FromTo(A, B) where C holds, zeros elsewhere. In a folded run a lane outside C may hold
    // a node of the other wave, so only the lanes of C do arithmetic that could raise a flag;
    // elsewhere the lanes outside C only ever hold zero padding.
    template <bool Folded> static TV3 FromToWhere(M C, const TV3& A, const TV3& B) {
        if constexpr (Folded) {
            return {L::SubWhere(C, B.X, A.X), L::SubWhere(C, B.Y, A.Y), L::SubWhere(C, B.Z, A.Z)};
        } else {
            return Keep(C, FromTo(A, B));
        }
    }
    static TV3 Scale(const TV3& A, V S) { return {A.X * S, A.Y * S, A.Z * S}; }
    static V Square(const TV3& A) { return A.X * A.X + A.Y * A.Y + A.Z * A.Z; }
    static V Length(const TV3& A) { return L::Sqrt(Square(A)); }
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
    // Len is not above zero, scaled by S. Without SignedZeros, the second and third components
    // may be zeros of the other sign there (the components of an A of length zero, scaled).
    template <bool SignedZeros = true>
    static TV3 SetLength(const TV3& A, V Len, V S, const TConstants& K) {
        const M Positive = L::Positive(Len);
        const V Divisor = L::Select(Positive, Len, K.One);
        if constexpr (SignedZeros) {
            return {L::Select(Positive, A.X / Divisor, K.One) * S,
                    L::Keep(Positive, A.Y / Divisor) * S, L::Keep(Positive, A.Z / Divisor) * S};
        } else {
            return {L::Select(Positive, A.X / Divisor, K.One) * S, (A.Y / Divisor) * S,
                    (A.Z / Divisor) * S};
        }
    }

    // SpringForce(D, Rest, Stiffness) where Present; D is zero elsewhere. Without SignedZeros,
    // a component that is zero may have the other sign.
    //
    // Tame: every position the lanes read is tame, so D, Len and E are finite, even where the
    // neighbour is absent and D is the way to whatever its slot holds. A spring at rest (E a
    // zero) then gives zeros without the test of E, and an absent one gives zeros once its
    // stretch is masked out before the scaling: a zero times the stiffness, and a finite
    // direction times a zero, raise no flag. Only the signs of those zeros may differ from
    // the plain step's, so Tame needs SignedZeros off.
    template <bool SignedZeros, bool Tame>
    static TV3 Spring(const TV3& D, M Present, V Rest, V Stiffness, const TConstants& K) {
        const V Len = Length(D);
        if constexpr (Tame) {
            static_assert(!SignedZeros);
            // Len - Rest is -E, rounded alike, but for the sign of a zero.
            return SetLength<false>(D, Len, L::Keep(Present, Len - Rest) * Stiffness, K);
        }
        const V E = Rest - Len;
        const M Pulls = L::And(Present, L::Greater(L::Abs(E), K.Zero));
        // Where the neighbour is absent, E is the rest length, and the plain step scales
        // nothing: masked first, so that a stiffness too large for it raises no flag there.
        return Keep(Pulls, SetLength<SignedZeros>(D, Len, (-L::Keep(Present, E)) * Stiffness, K));
    }

    // A spring force of SlackSpringForce as the kernel's own three vectors.
    static TV3 Slack3(const TSlackForce<L>& F) { return {F.X, F.Y, F.Z}; }

    // ComputeLinkForce of one kind, from the positions of its A and B neighbours. Slack: the
    // springs' constant is a zero and the positions are tame, so D is finite
    // (see SlackSpringForce).
    template <bool Folded, bool Slack, bool SignedZeros, bool Tame>
    static TV3 LinkForce(const TV3& P, const TV3& A, M HasA, const TV3& B, M HasB, V Rest, V Low,
                         V High, V Stiffness, const TConstants& K) {
        // While tame, a way to a neighbour that is not there is finite, and the spring and the
        // bend mask it out themselves.
        const TV3 DA = Tame ? FromTo(P, A) : FromToWhere<Folded>(HasA, P, A);
        const TV3 DB = Tame ? FromTo(P, B) : FromToWhere<Folded>(HasB, P, B);
        TV3 FA, FB;
        if constexpr (Slack) {
            FA = Slack3(SlackSpringForce<L>(DA.X, DA.Y, DA.Z, HasA, Low, High, Stiffness));
            FB = Slack3(SlackSpringForce<L>(DB.X, DB.Y, DB.Z, HasB, Low, High, Stiffness));
        } else {
            FA = Spring<SignedZeros, Tame>(DA, HasA, Rest, Stiffness, K);
            FB = Spring<SignedZeros, Tame>(DB, HasB, Rest, Stiffness, K);
        }
        return Add(Bend<SignedZeros>(DA, HasA, DB, HasB, K), Add(FA, FB));
    }

    // The pull toward the A and B neighbours of one kind, from the ways DA and DB to them,
    // where both are present. Elsewhere it is +0, or without SignedZeros a zero of either sign.
    template <bool SignedZeros>
    static TV3 Bend(const TV3& DA, M HasA, const TV3& DB, M HasB, const TConstants& K) {
        const M Both = L::And(HasA, HasB);
        const TV3 Scaled = Scale(Keep(Both, Add(DA, DB)), K.BendFactor);
        if constexpr (SignedZeros) {
            return Keep(Both, Scaled);
        } else {
            return Scaled;
        }
    }
    // Bend from the positions of the node and of the neighbours, while every position the
    // lanes can read is tame (below WildMagnitude, see TWaveState::WildPositions). The ways to
    // the neighbours and their sum are then finite in every lane, so they are formed unmasked,
    // and only where both neighbours exist is the sum scaled. Elsewhere +0 is scaled, which
    // gives the +0 of Bend while BendFactor's sign is clear, as in every material; a negative
    // BendFactor makes it -0 there, which sends the vector to the exact forces (LinkForces).
    static TV3 TameBend(const TV3& P, const TV3& A, const TV3& B, M Both, const TConstants& K) {
        const TV3 Sum = Add(FromTo(P, A), FromTo(P, B));
        return Scale(Keep(Both, Sum), K.BendFactor);
    }

    static M NegativeZeroIn(const TV3& A) {
        return L::Either(L::NegativeZero(A.X),
                         L::Either(L::NegativeZero(A.Y), L::NegativeZero(A.Z)));
    }

    struct TLinkForces {
        TV3 Row, Column, Diagonal, AntiDiagonal;
    };

    // The position of neighbour N of the lanes at Slot.
    static TV3 Neighbour(const TWaveState& S, std::ptrdiff_t Slot, const std::ptrdiff_t* Shifts,
                         TWaveNeighbour N) {
        return Load3(S, wfPositionX, Slot + Shifts[N]);
    }

    // ComputeLinkForce of every kind, each from its springs and its bend; without SignedZeros,
    // a force that is zero may have the other sign.
    template <bool Folded, bool Slack, bool SignedZeros, bool Tame>
    static TLinkForces ExactLinkForces(const TWaveState& S, const TConstants& K,
                                       std::ptrdiff_t Slot, const std::ptrdiff_t* Shifts,
                                       const TMasks& Is, const TV3& P) {
        const auto At = [&](TWaveNeighbour N) { return Neighbour(S, Slot, Shifts, N); };
        return {
            LinkForce<Folded, Slack, SignedZeros, Tame>(P, At(wnLeft), Is.Left, At(wnRight),
                                                        Is.Right, K.RestLength, K.RestLow,
                                                        K.RestHigh, K.Stiffness, K),
            LinkForce<Folded, Slack, SignedZeros, Tame>(P, At(wnUp), Is.Up, At(wnDown), Is.Down,
                                                        K.RestLength, K.RestLow, K.RestHigh,
                                                        K.Stiffness, K),
            LinkForce<Folded, Slack, SignedZeros, Tame>(
                P, At(wnUpLeft), L::And(Is.Up, Is.Left), At(wnDownRight), L::And(Is.Down, Is.Right),
                K.DiagonalRest, K.DiagonalLow, K.DiagonalHigh, K.ShearStiffness, K),
            LinkForce<Folded, Slack, SignedZeros, Tame>(
                P, At(wnUpRight), L::And(Is.Up, Is.Right), At(wnDownLeft), L::And(Is.Down, Is.Left),
                K.DiagonalRest, K.DiagonalLow, K.DiagonalHigh, K.ShearStiffness, K)};
    }

    // ComputeLinkForce of every kind. Slack: the springs' constant is a zero and the positions
    // are tame, so that each spring pulls with a zero (see SlackSpringForce). A zero added to
    // a bend that is not -0 leaves it as it is, and where a node has only one neighbour of a
    // kind, both the bend and the sum of the springs are +0; so unless a bend is -0 (its two
    // ways -0 in one component, which takes coordinates of -0), each link force is its bend.
    // The springs are then worked out apart, so that nothing of theirs is kept in registers
    // meanwhile.
    //
    // Even a bend of -0 differs from its link force only in the sign of a zero, which the net
    // force cannot tell: its sum starts from NetStart, (0, 0, 0) + GravityForce, which has no
    // component of -0, and a sum that is not -0 gives the same sum with a zero of either sign
    // added, and is not -0 again. So unless the link forces are Stored, the bends are taken
    // as they are, and the exact forces leave out what only sets the sign of a zero.
    template <bool Folded, bool Slack, bool Stored, bool Tame>
    [[gnu::always_inline]] static inline TLinkForces
    LinkForces(const TWaveState& S, const TConstants& K, std::ptrdiff_t Slot,
               const std::ptrdiff_t* Shifts, const TMasks& Is, const TV3& P) {
        if constexpr (Slack) {
            const auto At = [&](TWaveNeighbour N) { return Neighbour(S, Slot, Shifts, N); };
            const TLinkForces Bends{
                TameBend(P, At(wnLeft), At(wnRight), L::And(Is.Left, Is.Right), K),
                TameBend(P, At(wnUp), At(wnDown), L::And(Is.Up, Is.Down), K),
                TameBend(P, At(wnUpLeft), At(wnDownRight),
                         L::And(L::And(Is.Up, Is.Left), L::And(Is.Down, Is.Right)), K),
                TameBend(P, At(wnUpRight), At(wnDownLeft),
                         L::And(L::And(Is.Up, Is.Right), L::And(Is.Down, Is.Left)), K)};
            if (!Stored || !L::Any(L::Either(
                               L::Either(NegativeZeroIn(Bends.Row), NegativeZeroIn(Bends.Column)),
                               L::Either(NegativeZeroIn(Bends.Diagonal),
                                         NegativeZeroIn(Bends.AntiDiagonal))))) {
                return Bends;
            }
            return SignedZeroLinkForces<Folded>(S, K, Slot, Shifts, Is, P);
        } else {
            return ExactLinkForces<Folded, false, Stored, Tame>(S, K, Slot, Shifts, Is, P);
        }
    }

    // Out of line: it runs only for a bend of -0.
    template <bool Folded>
    [[gnu::noinline]] static TLinkForces
    SignedZeroLinkForces(const TWaveState& S, const TConstants& K, std::ptrdiff_t Slot,
                         const std::ptrdiff_t* Shifts, const TMasks& Is, const TV3& P) {
        return ExactLinkForces<Folded, true, true, false>(S, K, Slot, Shifts, Is, P);
    }

    // The vectors of one run. Lanes that hold no node of a wave being stepped (padding, or a
    // node of a folded run's other wave outside its stage) are no node to the step: it neither
    // reads their slots into arithmetic nor writes them.
    template <bool Final, bool Folded>
    static void SweepRun(TWaveState& S, const TConstants& K, const TWaveSweep& Run, bool Heads,
                         bool Tails, TRunFlags& Flags) {
        // The parts of the run that this stage steps; a run of one wave is all head.
        assert(Folded || (Heads && !Tails));
        const M HeadsOn = L::Less(K.Zero, L::Splat(Heads ? 1.0 : 0.0));
        const M TailsOn = L::Less(K.Zero, L::Splat(Tails ? 1.0 : 0.0));
        for (std::int32_t Lane = 0; Lane < Run.Lanes; Lane += L::Width) {
            const std::ptrdiff_t Slot = Run.Offset + Lane;
            // Loaded, not worked out from the lane's place: the masks are then ready at once,
            // and the arithmetic of the step does not wait behind theirs.
            M Node = L::LoadMask(S.Mask(lmHead) + Slot);
            if constexpr (Folded) {
                Node = L::Either(L::And(HeadsOn, Node),
                                 L::And(TailsOn, L::LoadMask(S.Mask(lmTail) + Slot)));
            }
            const TMasks Masks(Node, S, Slot);
            if (K.Slack && !Flags.Wild) {
                StepLanes<TLaneMode{.Final = Final, .Folded = Folded, .Slack = true}>(
                    S, K, Slot, Run.Shifts.data(), Masks, Flags);
            } else if (!Final && !Flags.Wild) {
                // Tame springs only where the forces are not stored: their zeros may have the
                // other sign. Compiled only into the sweeps that are not final.
                if constexpr (!Final) {
                    StepLanes<TLaneMode{.Folded = Folded, .Tame = true}>(
                        S, K, Slot, Run.Shifts.data(), Masks, Flags);
                }
            } else {
                StepLanes<TLaneMode{.Final = Final, .Folded = Folded}>(
                    S, K, Slot, Run.Shifts.data(), Masks, Flags);
            }
        }
    }

    // Inlined into the run's loop: a call for every vector would spill and reload the
    // constants around it.
    template <TLaneMode Mode>
    [[gnu::always_inline]] static inline void
    StepLanes(TWaveState& S, const TConstants& K, std::ptrdiff_t Slot, const std::ptrdiff_t* Shifts,
              const TMasks& Is, TRunFlags& Flags) {
        const TV3 P = LoadNodes<Mode.Folded>(Is.Node, S, wfPositionX, Slot);
        const TV3 Velocity = LoadNodes<Mode.Folded>(Is.Node, S, wfVelocityX, Slot);

        // ComputeForces, slot by slot in the order of the sum.
        const TLinkForces Links =
            LinkForces<Mode.Folded, Mode.Slack, Mode.Final, Mode.Tame>(S, K, Slot, Shifts, Is, P);
        const TV3& RowForce = Links.Row;
        const TV3& ColumnForce = Links.Column;
        const TV3& DiagonalForce = Links.Diagonal;
        const TV3& AntiDiagonalForce = Links.AntiDiagonal;
        const TV3 DampingForce = Scale(Velocity, K.NegDamping);
        const TV3 NetForce = Add(
            Add(Add(Add(Add(K.NetStart, RowForce), ColumnForce), DiagonalForce), AntiDiagonalForce),
            DampingForce);

        // StepNode: the change of velocity, cut to Limit, then the move. A length is above a
        // bound exactly when its square is above CutSquare, and NaN exactly when its square
        // is, so the comparison also raises the same flag.
        TV3 DV = Scale(Scale(NetForce, K.InverseMass), K.TimeStep);
        const V DVSquare = Square(DV);
        const M Cut = L::Greater(DVSquare, K.CutSquare);
        if (L::Any(Cut)) {
            DV = Select(Cut, SetLength(DV, L::Sqrt(DVSquare), K.Limit, K), DV);
        }
        const TV3 NewVelocity = Add(Velocity, DV);
        const TV3 Move = Scale(NewVelocity, K.TimeStep);
        const V MoveSquare = Square(Move);
        Flags.MoveSquares = L::Select(L::And(Is.Node, L::Greater(MoveSquare, Flags.MoveSquares)),
                                      MoveSquare, Flags.MoveSquares);
        const TV3 NewP = Add(P, Move);

        StoreNodes<Mode.Folded>(Is.Node, S, wfPositionX, Slot, NewP);
        StoreNodes<Mode.Folded>(Is.Node, S, wfVelocityX, Slot, NewVelocity);
        if (Flags.Watch) {
            const V Position =
                L::Or(L::Xor(NewP.X, P.X), L::Or(L::Xor(NewP.Y, P.Y), L::Xor(NewP.Z, P.Z)));
            const V Speed =
                L::Or(L::Xor(NewVelocity.X, Velocity.X),
                      L::Or(L::Xor(NewVelocity.Y, Velocity.Y), L::Xor(NewVelocity.Z, Velocity.Z)));
            Flags.Moved = L::Or(Flags.Moved, L::Keep(Is.Node, L::Or(Position, Speed)));
        }
        // A move as long as WildMagnitude, or one that is not finite, ends the run's tame
        // positions, in the last substep too: its later vectors read what its earlier ones
        // wrote, and slack springs need tame positions. A lane without a node keeps a zero
        // velocity: only gravity moves it.
        Flags.Wild = Flags.Wild || L::Any(L::NotBelow(MoveSquare, K.WildSquare));

        // UpdateNormal: Left and Up have moved in this substep, Right and Down not yet. Only
        // the operands are chosen, so each lane subtracts exactly what the plain step does.
        const auto Normal = [&] {
            const TV3 Left = Neighbour(S, Slot, Shifts, wnLeft);
            const TV3 Right = Neighbour(S, Slot, Shifts, wnRight);
            const TV3 Up = Neighbour(S, Slot, Shifts, wnUp);
            const TV3 Down = Neighbour(S, Slot, Shifts, wnDown);
            const TV3 Row = FromTo(Keep(Is.Node, Select(Is.Left, Left, NewP)),
                                   Keep(Is.Node, Select(Is.Left, NewP, Right)));
            const TV3 Column = FromTo(Keep(Is.Node, Select(Is.Up, Up, NewP)),
                                      Keep(Is.Node, Select(Is.Up, NewP, Down)));
            return Cross(Row, Column);
        };
        if constexpr (Mode.Final) {
            StoreNodes<Mode.Folded>(Is.Node, S, wfNormalX, Slot, Normal());
            StoreNodes<Mode.Folded>(Is.Node, S, wfLinkForceX, Slot, RowForce);
            StoreNodes<Mode.Folded>(Is.Node, S, TWaveField(wfLinkForceX + 3), Slot, ColumnForce);
            StoreNodes<Mode.Folded>(Is.Node, S, TWaveField(wfLinkForceX + 6), Slot, DiagonalForce);
            StoreNodes<Mode.Folded>(Is.Node, S, TWaveField(wfLinkForceX + 9), Slot,
                                    AntiDiagonalForce);
            StoreNodes<Mode.Folded>(Is.Node, S, wfDampingForceX, Slot, DampingForce);
            StoreNodes<Mode.Folded>(Is.Node, S, wfNetForceX, Slot, NetForce);
        } else if (Flags.Wild) {
            // Kept from being left out, without the memory traffic of storing it.
            const TV3 N = Normal();
            Flags.Discarded = L::Or(Flags.Discarded, L::Or(N.X, L::Or(N.Y, N.Z)));
        }
    }
};

template <class L>
void RunWaveSubstep(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    if (Final) {
        TWaveKernel<L>::template Sweep<true>(State, C, Stage);
    } else {
        TWaveKernel<L>::template Sweep<false>(State, C, Stage);
    }
}

} // namespace weft
