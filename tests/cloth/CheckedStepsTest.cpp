// The substeps, the recentring, the pinned column and the gusts in checked numbers against the
// plain ones, from the same state: the same nodes and results to the bit, and, where the
// processor has flags, the flags they raised; and none raises a flag where it is vouched for.
#include "ClothFixture.h"

#include "cloth/CheckedSteps.h"
#include "cloth/MeshOps.h"
#include "cloth/Physics.h"
#include "cloth/RunStart.h"
#include "cloth/Settings.h"
#include "geometry/Random.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace weft {

namespace {

constexpr int ErrorFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct TCheckedCase {
    const char* Name;
    int Preset;
    void (*Disturb)(TD3Node& N); // on row 1, column 2, before the first frame
    int Raises;                  // the flags of the three frames
    bool Vouched;                // every frame is vouched for by SubstepsRaiseNothing
};

// Overflows whose infinities meet zeros or each other: both flags.
constexpr int Overflows = FE_OVERFLOW | FE_INVALID;

void PrintTo(const TCheckedCase& C, std::ostream* Out) {
    *Out << C.Name;
}

const int Water = MaterialIndex("water");

const TCheckedCase CheckedCases[] = {
    {"Knocked", 0, [](TD3Node&) {}, 0, true},
    {"KnockedWater", Water, [](TD3Node&) {}, 0, true},
    {"NaNPosition", 1, [](TD3Node& N) { N.Position.X = NaN; }, FE_INVALID, false},
    {"InfinitePosition", 2, [](TD3Node& N) { N.Position.Y = Inf; }, FE_INVALID, false},
    {"InfiniteVelocity", Water, [](TD3Node& N) { N.Velocity = {Inf, -Inf, 0}; }, FE_INVALID, false},
    // Ways to the neighbours that overflow, and ones whose squares do.
    {"HugePosition", 0, [](TD3Node& N) { N.Position = {1e300, -1e300, 1e300}; }, Overflows, false},
    {"FarPosition", 3, [](TD3Node& N) { N.Position.Z = 1e160; }, Overflows, false},
    // A change of velocity whose square overflows, cut to its limit.
    {"HugeVelocity", 0, [](TD3Node& N) { N.Velocity.X = 1e200; }, Overflows, false},
    {"NoMass", 1, [](TD3Node& N) { N.Mass = 0.0; }, FE_DIVBYZERO | FE_INVALID, false},
    {"TinyMass", 2, [](TD3Node& N) { N.Mass = 1e-320; }, Overflows, false},
    {"HugeStiffness", 0, [](TD3Node& N) { N.Params.Stiffness = 1e307; }, FE_OVERFLOW, false},
    {"HugeBend", Water, [](TD3Node& N) { N.Params.BendFactor = -1e306; }, FE_OVERFLOW, false},
    {"Coincident", 0, [](TD3Node& N) { N.Position = N.Right()->Position; }, 0, true},
    {"NoRest", 3, [](TD3Node& N) { N.Params.RestLength = 0.0; }, 0, true},
    {"NaNStiffness", 1, [](TD3Node& N) { N.Params.ShearStiffness = NaN; }, FE_INVALID, false},
    {"MaxStepNaN", 0, [](TD3Node&) { MaxStep = NaN; }, FE_INVALID, false},
    {"MaxStepInfinite", 0, [](TD3Node&) { MaxStep = Inf; }, 0, true},
    // Positions whose sum overflows in the recentring, and a pinned column that overflows.
    {"SumOverflows", 0, [](TD3Node& N) { N.Position.X = N.Right()->Position.X = 1e308; },
     Overflows, false},
    {"FarOrigin", 0, [](TD3Node&) { MeshOrigin.Y = 1.7e308; }, 0, true},
};

// Every field of every node, and the shared state that the operations write.
struct TSnapshot {
    std::vector<TD3Node> Nodes;
    double MaxStep;
    bool Halted;
    TVec3 Shared[5];
};

TSnapshot Take() {
    TSnapshot S{{}, MaxStep, Halted, {PositionSum, BoxMin, BoxMax, BoxSize, CenterShift}};
    for (const TD3Node* N : MeshNodes()) {
        S.Nodes.push_back(*N);
    }
    return S;
}

void Restore(const TSnapshot& S) {
    std::size_t I = 0;
    for (TD3Node* N : MeshNodes()) {
        *N = S.Nodes[I++];
    }
    MaxStep = S.MaxStep;
    Halted = S.Halted;
    PositionSum = S.Shared[0];
    BoxMin = S.Shared[1];
    BoxMax = S.Shared[2];
    BoxSize = S.Shared[3];
    CenterShift = S.Shared[4];
}

// The same bits in every field, any NaN as any other: which NaN two NaNs give depends on the
// order of operands the compiler picks.
bool SameBits(double A, double B) {
    return (std::isnan(A) && std::isnan(B)) || std::memcmp(&A, &B, sizeof A) == 0;
}

bool SameBits(const TVec3& A, const TVec3& B) {
    return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z);
}

void ExpectSame(const TSnapshot& Plain, const TSnapshot& Checked) {
    EXPECT_TRUE(SameBits(Plain.MaxStep, Checked.MaxStep)) << Plain.MaxStep << " " << Checked.MaxStep;
    EXPECT_EQ(Plain.Halted, Checked.Halted);
    for (std::size_t I = 0; I < std::size(Plain.Shared); ++I) {
        EXPECT_TRUE(SameBits(Plain.Shared[I], Checked.Shared[I])) << "shared state " << I;
    }
    for (std::size_t I = 0; I < Plain.Nodes.size(); ++I) {
        const TD3Node& P = Plain.Nodes[I];
        const TD3Node& C = Checked.Nodes[I];
        const TVec3* PlainFields[] = {&P.Position,     &P.Velocity,     &P.Normal,
                                      &P.GravityForce, &P.LinkForce[0], &P.LinkForce[1],
                                      &P.LinkForce[2], &P.LinkForce[3], &P.DampingForce,
                                      &P.NetForce};
        const TVec3* CheckedFields[] = {&C.Position,     &C.Velocity,     &C.Normal,
                                        &C.GravityForce, &C.LinkForce[0], &C.LinkForce[1],
                                        &C.LinkForce[2], &C.LinkForce[3], &C.DampingForce,
                                        &C.NetForce};
        for (std::size_t F = 0; F < std::size(PlainFields); ++F) {
            ASSERT_TRUE(SameBits(*PlainFields[F], *CheckedFields[F]))
                << "node " << I << ", field " << F;
        }
    }
}

// Runs Plain, with the processor's flags, and Checked, which returns its own, from the same
// state, and leaves the state Plain left. Returns Checked's flags.
template <class TPlain, class TChecked>
int ExpectSameRuns(TPlain Plain, TChecked Checked, bool Vouched) {
    const TSnapshot Start = Take();
    std::feclearexcept(FE_ALL_EXCEPT);
    Plain();
    const int Raised = std::fetestexcept(ErrorFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    const TSnapshot PlainEnd = Take();
    Restore(Start);
    const int Flags = Checked();
    ExpectSame(PlainEnd, Take());
#if !WEFT_SOFT_FENV
    EXPECT_EQ(Raised, Flags);
#else
    (void)Raised; // no flags: the checked ones are the flags
#endif
    if (Vouched) {
        EXPECT_EQ(0, Flags);
    }
    return Flags;
}

class CheckedSteps : public ClothTest, public ::testing::WithParamInterface<TCheckedCase> {};

TEST_P(CheckedSteps, MatchThePlainOperationsAndTheirFlags) {
    const TCheckedCase& Case = GetParam();
    ApplyPreset(Case.Preset);
    ScreenCenter = {220, 164};
    StartSimulation(20261217);
    Knock(KnockAmplitude());
    Case.Disturb(At(1, 2));
    constexpr int Steps = 30;
    bool AllVouched = true;
    int AllRaised = 0;
    for (int Frame = 0; Frame < 3; ++Frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << Frame);
        const bool Vouched = SubstepsRaiseNothing(Steps);
        AllVouched = AllVouched && Vouched;
        AllRaised |= ExpectSameRuns(
            [] {
                for (int S = 0; S < Steps; ++S) {
                    Substep(*Mesh);
                }
            },
            [] { return CheckedSubsteps(Steps); }, Vouched);

        // The wind mode's passes, from where the substeps left the cloth, then recentring.
        const TSnapshot Moved = Take();
        ExpectSameRuns(PinColumn, CheckedPinColumn, PinColumnRaisesNothing());
        const int Seed = Frame;
        ExpectSameRuns(
            [Seed] {
                RandomSeed(Seed);
                ApplyGusts();
            },
            [Seed] {
                RandomSeed(Seed);
                return CheckedGusts();
            },
            GustsRaiseNothing());
        Restore(Moved);
        ExpectSameRuns(Recenter, CheckedRecenter, RecenterRaisesNothing());
    }
    EXPECT_EQ(Case.Raises, AllRaised);
    EXPECT_EQ(Case.Vouched, AllVouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckedSteps, ::testing::ValuesIn(CheckedCases),
                         TNameOfRow());

} // namespace

} // namespace weft
