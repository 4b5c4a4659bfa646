// RunSubsteps on every path this processor has against the plain Substep: the same runs from
// the same start, compared bit for bit (any NaN as any other) in every node's position,
// velocity, normal and force slots, in MaxStep and Halted after every frame, and in the
// floating-point error flags each frame's substeps raise; and the path each run reports.
#include "ClothFixture.h"
#include "Fnv1a.h"

#include "cloth/CheckedSteps.h"
#include "cloth/FastPhysics.h"
#include "cloth/Materials.h"
#include "cloth/MeshOps.h"
#include "cloth/RunStart.h"
#include "cloth/Settings.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace weft {

// A path and a report print as names; in weft itself, where the test printer looks for them.
static void PrintTo(TStepPath Path, std::ostream* Out) {
    *Out << StepPathName(Path);
}

static void PrintTo(const TStepReport& Report, std::ostream* Out) {
    *Out << "{" << StepPathName(Report.Ran) << ", " << StepFallbackName(Report.Why) << "}";
}

namespace {

constexpr int ErrorFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// What a run does to the mesh besides knocking it.
enum class TDisturb {
    None,
    NaNPosition,         // one node's X is NaN
    InfinitePosition,    // one node's Y is +inf
    InfiniteVelocity,    // one node flies off at (+inf, -inf, 0)
    HugePosition,        // one node so far away that its springs' lengths overflow
    HeavyNode,           // one node with twice the mass: not a mesh BuildMesh makes
    FarAway,             // the whole mesh moved so far along X that its rows collapse to a point
    CutLink,             // one node's link to its right neighbour cut both ways: not a full grid
    Rebuilt,             // a new mesh three nodes a side smaller, as the next Start builds it
    Yanked,              // one node pulled far off the cloth: changes of velocity cut to the limit
    Coincident,          // one node put on its right neighbour: a spring of length zero
    NegativeZeroSprings, // every node's spring constants -0 instead of +0
    PushingBends,        // every node's bend factor negative: bends push the nodes apart
    NegativeZeroBendFactor, // every node's bend factor -0: each bend a zero of either sign
    NegativeZeroDepths,     // every node's Z -0 but one node's +0, and each node drifting toward
                            // -Z by moves too small to be anything but -0: bends of -0 around it
    CoincidentZeros,        // one node at (0, 0, 0) between neighbours at (-0, -0, -0): springs of
                            // length zero whose ways are -0
    Relinked,               // one node's link Which (in the order of TD3Node::Links) leads two
                            // rows further down: not a grid as built
    HugeStiffness,          // every spring so stiff that its rest length times its stiffness
                            // overflows, though no stretch does
    Reparam,                // one node's parameter Which (Stiffness, RestLength, ShearStiffness,
                            // BendFactor) a quarter larger: not a mesh BuildMesh makes
};

struct TScenario {
    std::string Name;
    int Preset = -1; // -1: the material of program start
    int Grid = 0;    // nodes a side when set directly; 0: the preset's
    int Frames = 20;
    int Steps = 30; // substeps per frame
    bool Wind = false;
    bool Knocked = true;    // false: the cloth as Start builds it, its springs at rest
    double Turn = 0.0;      // each frame turns the mesh by this angle about the next axis
    double MaxStepAt = 0.0; // MaxStep at the start of each frame
    TDisturb Disturb = TDisturb::None;
    int DisturbAt = 0; // the frame before which the disturbance comes
    int Which = 0;     // the link or parameter the disturbance changes
    TScreenCenter Center{220, 164};
    bool MustHalt = false; // the run is meant to leave the view box
    int Raises = 0;        // the error flags the run is meant to raise
    // Why the runs from the disturbance on fall back to the plain step; None: they never do.
    TStepFallback Fallback = TStepFallback::None;
};

void PrintTo(const TScenario& S, std::ostream* Out) {
    *Out << S.Name;
}

// The node fields the step writes.
struct TNodeState {
    TVec3 Fields[10]; // in the order of FieldNames
};

// Which NaN an operation gives when two NaNs meet follows the order of operands that the
// compiler picks, and the NaN of an invalid operation differs between processors; no later
// result can tell one NaN from another. The states compare every NaN as this one, and every
// other value bit for bit.
TVec3 WithOneNaN(TVec3 V) {
    for (double* C : {&V.X, &V.Y, &V.Z}) {
        if (std::isnan(*C)) {
            *C = NaN;
        }
    }
    return V;
}

TNodeState StateOf(const TD3Node& N) {
    TNodeState State{{N.Position, N.Velocity, N.Normal, N.GravityForce, N.LinkForce[0],
                      N.LinkForce[1], N.LinkForce[2], N.LinkForce[3], N.DampingForce, N.NetForce}};
    for (TVec3& Field : State.Fields) {
        Field = WithOneNaN(Field);
    }
    return State;
}

constexpr const char* FieldNames[] = {
    "Position",     "Velocity",     "Normal",       "GravityForce", "LinkForce[1]",
    "LinkForce[2]", "LinkForce[3]", "LinkForce[4]", "DampingForce", "NetForce"};

struct TFrameRecord {
    std::uint64_t Hash; // of every node's state
    double MaxStep;
    bool Halted;
    int Flags;
    TStepReport Report;
    bool Checked; // run in checked numbers, on a processor without flags
};

// Whether a run of Count substeps of the mesh as it is runs in checked numbers: only on a
// processor without floating-point flags, where a run that may raise one does so on any path.
bool RunsChecked(std::int32_t Count) {
#if WEFT_SOFT_FENV
    return Mesh != nullptr && Count > 0 && !SubstepsRaiseNothing(Count);
#else
    (void)Count;
    return false;
#endif
}

// The report of a run that gives Expected where it does not run in checked numbers.
TStepReport ExpectedReport(TStepReport Expected, std::int32_t Count) {
    return RunsChecked(Count) ? TStepReport{TStepPath::Plain, TStepFallback::Checked} : Expected;
}

struct TRunRecord {
    std::vector<TFrameRecord> Frames;
    std::vector<TNodeState> Nodes; // after the last frame, in the traversal order
    int Columns = 0;
};

class FastPhysics : public ClothTest,
                    public ::testing::WithParamInterface<std::tuple<TScenario, TStepPath>> {
protected:
    static void Disturb(TDisturb How, int Which);
    // The run as the window drives it: Start's build, recentering and knock, then frames of
    // substeps followed by the recentering or the wind passes.
    static TRunRecord RunScenario(const TScenario& S, TStepPath Path);
};

void FastPhysics::Disturb(TDisturb How, int Which) {
    // Row 1, column 2 (or the last column of a narrower grid).
    TD3Node& N = *Nodes()[static_cast<std::size_t>(GridSize + std::min(2, GridSize - 1))];
    switch (How) {
    case TDisturb::None:
        break;
    case TDisturb::NaNPosition:
        N.Position.X = NaN;
        break;
    case TDisturb::InfinitePosition:
        N.Position.Y = Inf;
        break;
    case TDisturb::InfiniteVelocity:
        N.Velocity = {Inf, -Inf, 0};
        break;
    case TDisturb::HugePosition:
        N.Position = {1e300, -1e300, 1e300};
        break;
    case TDisturb::HeavyNode:
        N.Mass *= 2;
        break;
    case TDisturb::FarAway:
        // Every difference stays small, so the plain step raises nothing; a lane that took a
        // node's own position for a missing neighbour's offset would overflow.
        for (TD3Node* M : Nodes()) {
            M->Position.X += 1e200;
        }
        break;
    case TDisturb::CutLink:
        N.Right()->Left() = nullptr;
        N.Right() = nullptr;
        break;
    case TDisturb::Yanked:
        N.Position.Z += 1e4;
        break;
    case TDisturb::Coincident:
        N.Position = N.Right() != nullptr ? N.Right()->Position : N.Left()->Position;
        break;
    case TDisturb::NegativeZeroSprings:
        for (TD3Node* M : Nodes()) {
            M->Params.Stiffness = -0.0;
            M->Params.ShearStiffness = -0.0;
        }
        break;
    case TDisturb::PushingBends:
    case TDisturb::NegativeZeroBendFactor:
        for (TD3Node* M : Nodes()) {
            M->Params.BendFactor = How == TDisturb::PushingBends ? -0.2 : -0.0;
        }
        break;
    case TDisturb::CoincidentZeros:
        N.Position = {0.0, 0.0, 0.0};
        N.Left()->Position = {-0.0, -0.0, -0.0};
        N.Right()->Position = {-0.0, -0.0, -0.0};
        break;
    case TDisturb::NegativeZeroDepths:
        for (TD3Node* M : Nodes()) {
            M->Position.Z = -0.0;
            M->Velocity.Z = -1e-322;
        }
        N.Position.Z = 0.0;
        break;
    case TDisturb::Relinked: {
        TNodeLink& Link = N.Links[static_cast<std::size_t>(Which / 2)];
        TD3Node*& To = Which % 2 == 0 ? Link.A : Link.B;
        To = To->Down()->Down();
        break;
    }
    case TDisturb::HugeStiffness:
        for (TD3Node* M : Nodes()) {
            M->Params.Stiffness = 0x1p1022;
            M->Params.ShearStiffness = 0x1p1022;
        }
        break;
    case TDisturb::Reparam: {
        double* const Params[] = {&N.Params.Stiffness, &N.Params.RestLength,
                                  &N.Params.ShearStiffness, &N.Params.BendFactor};
        *Params[Which] *= 1.25;
        break;
    }
    case TDisturb::Rebuilt:
        GridSize = std::max(2, GridSize - 3);
        BuildMesh();
        Recenter();
        Knock(KnockAmplitude());
        break;
    }
}

TRunRecord FastPhysics::RunScenario(const TScenario& S, TStepPath Path) {
    ResetGlobals();
    if (S.Preset >= 0) {
        ApplyPreset(S.Preset);
    }
    if (S.Grid > 0) {
        GridSize = S.Grid;
    }
    WindMode = S.Wind;
    SubSteps = S.Steps;
    ScreenCenter = S.Center;
    StartSimulation(19700101);
    if (S.Knocked) {
        Knock(KnockAmplitude());
    }

    TRunRecord Record;
    for (int Frame = 0; Frame < S.Frames; ++Frame) {
        if (Frame == S.DisturbAt) {
            Disturb(S.Disturb, S.Which);
        }
        if (S.Turn != 0.0) {
            RotationAngle = S.Turn;
            RotateMesh(1 + Frame % 3);
        }
        MaxStep = S.MaxStepAt;
        std::feclearexcept(FE_ALL_EXCEPT);
        const bool Checked = RunsChecked(SubSteps);
        const TStepReport Report = RunSubstepsOn(Path, SubSteps);
        const int Flags = std::fetestexcept(ErrorFlags);
        std::feclearexcept(FE_ALL_EXCEPT);

        std::uint64_t Hash = Fnv1aStart;
        for (const TD3Node* N : Nodes()) {
            const TNodeState State = StateOf(*N);
            Hash = Fnv1a(Hash, &State, sizeof State);
        }
        Record.Frames.push_back({Hash, MaxStep, Halted, Flags, Report, Checked});

        if (WindMode) {
            PinColumn();
            ApplyGusts();
        } else {
            Recenter();
        }
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    Record.Columns = GridSize;
    for (const TD3Node* N : Nodes()) {
        Record.Nodes.push_back(StateOf(*N));
    }
    return Record;
}

std::string Bits(const TVec3& V) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "(%a, %a, %a)", V.X, V.Y, V.Z);
    return Text;
}

bool SameBits(const TVec3& A, const TVec3& B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// The first node field that differs, for the message of a failed comparison.
std::string FirstDifference(const TRunRecord& Plain, const TRunRecord& Fast) {
    for (std::size_t K = 0; K < Plain.Nodes.size() && K < Fast.Nodes.size(); ++K) {
        const std::string Node = "node (" + std::to_string(K / Plain.Columns) + ", " +
                                 std::to_string(K % Plain.Columns) + ") ";
        for (std::size_t F = 0; F < std::size(FieldNames); ++F) {
            if (!SameBits(Plain.Nodes[K].Fields[F], Fast.Nodes[K].Fields[F])) {
                return Node + FieldNames[F] + ": plain " + Bits(Plain.Nodes[K].Fields[F]) +
                       ", fast " + Bits(Fast.Nodes[K].Fields[F]);
            }
        }
    }
    return "no node differs";
}

TScenario Named(std::string Name, int Preset) {
    TScenario S;
    S.Name = std::move(Name);
    S.Preset = Preset;
    return S;
}

// The material without springs, whose slack springs the kernel steps apart.
const int Water = MaterialIndex("water");

// A preset's cloth at its own grid: "Water", and "Start" for the material of program start.
std::string ClothName(int Preset) {
    return Preset < 0 ? "Start" : PresetName(Preset);
}

std::vector<TScenario> Scenarios() {
    std::vector<TScenario> All;
    // Every preset at its own grid, as the window runs it.
    for (int Preset = -1; Preset < PresetCount(); ++Preset) {
        All.push_back(Named(ClothName(Preset), Preset));
    }
    TScenario Wind = Named("Wind", 0);
    Wind.Wind = true;
    Wind.Frames = 40;
    All.push_back(Wind);
    // Springs at their rest length to the bit, then within a few units in the last place of it.
    TScenario StillWater = Named("StillWater", Water);
    StillWater.Knocked = false;
    All.push_back(StillWater);
    // A cloth at rest to the bit: after the first substep, only the last is stepped.
    for (auto [Name, Preset] : {std::pair{"StillStart", -1}, std::pair{"StillNormal", 0}}) {
        TScenario Still = Named(Name, Preset);
        Still.Knocked = false;
        All.push_back(Still);
    }
    // Zeros of -0 in a still cloth: in one substep whose forces are stored before the zeros'
    // signs change, and over three, the first two of which store nothing.
    const struct {
        const char* Name;
        const char* Unstored;
        int Preset;
        TDisturb How;
    } Zeros[] = {
        // Bends of -0.
        {"NegativeZeroBends", "NegativeZeroBendsUnstored", Water, TDisturb::NegativeZeroDepths},
        // The same between stiff springs at rest: springs whose pull is a zero.
        {"StiffNegativeZeroBends", "StiffNegativeZeroBendsUnstored", 0,
         TDisturb::NegativeZeroDepths},
        // Springs of length zero whose ways are -0.
        {"CoincidentZeros", "CoincidentZerosUnstored", 0, TDisturb::CoincidentZeros},
    };
    for (const auto& Z : Zeros) {
        TScenario S = Named(Z.Name, Z.Preset);
        S.Knocked = false;
        S.Steps = 1;
        S.Frames = 2;
        S.Disturb = Z.How;
        All.push_back(S);
        S.Name = Z.Unstored;
        S.Steps = 3;
        All.push_back(S);
    }
    // A still cloth whose springs are so stiff that a spring of the whole rest length would
    // pull with an overflow: no spring stretches that far, so no flag may come of it.
    for (auto [Name, Steps] :
         {std::pair{"HugeStiffness", 1}, std::pair{"HugeStiffnessUnstored", 3}}) {
        TScenario S = Named(Name, 0);
        S.Knocked = false;
        S.Steps = Steps;
        S.Frames = 1;
        S.Disturb = TDisturb::HugeStiffness;
        All.push_back(S);
    }
    TScenario WaterWind = Named("WaterWind", Water);
    WaterWind.Wind = true;
    All.push_back(WaterWind);

    // Odd and even sizes, so that waves end at every lane of a vector; the material varies.
    static const char* const SizeNames[] = {"Grid2",  "Grid3",  "Grid4",  "Grid5",  "Grid6",
                                            "Grid7",  "Grid9",  "Grid11", "Grid13", "Grid19",
                                            "Grid23", "Grid31", "Grid33", "Grid37", "Grid40"};
    const int Sizes[] = {2, 3, 4, 5, 6, 7, 9, 11, 13, 19, 23, 31, 33, 37, 40};
    for (std::size_t K = 0; K < std::size(Sizes); ++K) {
        TScenario S = Named(SizeNames[K], static_cast<int>(K) % PresetCount());
        S.Grid = Sizes[K];
        S.Frames = 10;
        All.push_back(S);
    }
    for (auto [Name, Size, Frames] : {std::tuple{"Grid64", 64, 4}, std::tuple{"Grid101", 101, 2}}) {
        TScenario S = Named(Name, 1);
        S.Grid = Size;
        S.Frames = Frames;
        S.Center = {1000, 1000};
        All.push_back(S);
    }

    TScenario Turned = Named("TurnedEveryFrame", 0);
    Turned.Turn = 0.3;
    All.push_back(Turned);
    TScenario Tumbling = Named("TumblingWater", 4);
    Tumbling.Turn = -1.1;
    Tumbling.Frames = 10;
    All.push_back(Tumbling);

    for (auto [Name, Steps] :
         {std::pair{"NoSubsteps", 0}, std::pair{"OneSubstep", 1}, std::pair{"SevenSubsteps", 7}}) {
        TScenario S = Named(Name, 1);
        S.Steps = Steps;
        All.push_back(S);
    }

    // The first column starts four pixels inside the box; the knock's wave carries it out in
    // the middle of a frame (frame 21, substep 18).
    TScenario Halt = Named("HaltMidRun", 1);
    Halt.Center = {84, 164};
    Halt.Frames = 30;
    Halt.MustHalt = true;
    All.push_back(Halt);
    TScenario Outside = Named("StartsOutside", 0);
    Outside.Center = {10, 60};
    Outside.Frames = 3;
    Outside.MustHalt = true;
    All.push_back(Outside);

    TScenario Carried = Named("MaxStepCarried", 2);
    Carried.MaxStepAt = 0.5;
    All.push_back(Carried);
    TScenario NaNMax = Named("MaxStepNaN", 2);
    NaNMax.MaxStepAt = NaN;
    NaNMax.Frames = 3;
    NaNMax.Raises = FE_INVALID;
    All.push_back(NaNMax);

    struct TDisturbed {
        const char* Name;
        int Preset;
        TDisturb How;
        int Raises;
        bool Halts;
        TStepFallback Fallback; // from the disturbance on
        int At = 0;
        int Which = 0;
    };
    // Why the runs fall back; Fast: they do not.
    constexpr TStepFallback Fast = TStepFallback::None, NotBuilt = TStepFallback::NotBuilt,
                            NotAGrid = TStepFallback::NotAGrid;
    const TDisturbed Disturbed[] = {
        {"NaNPosition", 0, TDisturb::NaNPosition, FE_INVALID, false, Fast},
        {"InfinitePosition", 1, TDisturb::InfinitePosition, FE_INVALID, false, Fast},
        {"InfiniteVelocity", Water, TDisturb::InfiniteVelocity, FE_INVALID, false, Fast},
        {"HugePosition", 2, TDisturb::HugePosition, FE_OVERFLOW | FE_INVALID, false, Fast},
        {"HeavyNode", 3, TDisturb::HeavyNode, 0, false, NotBuilt},
        {"FarAway", 0, TDisturb::FarAway, 0, true, Fast},
        // Between runs of the same mesh: the grid gathered before is taken again only while
        // it still is that grid.
        {"HeavyNodeLater", 3, TDisturb::HeavyNode, 0, false, NotBuilt, 2},
        {"CutLinkLater", 0, TDisturb::CutLink, 0, false, NotAGrid, 2},
        {"RebuiltLater", Water, TDisturb::Rebuilt, 0, false, Fast, 2},
        {"Yanked", 1, TDisturb::Yanked, 0, false, Fast},
        {"Coincident", 0, TDisturb::Coincident, 0, false, Fast},
        {"CoincidentWater", Water, TDisturb::Coincident, 0, false, Fast},
        {"NegativeZeroSprings", Water, TDisturb::NegativeZeroSprings, 0, false, Fast},
        {"PushingBends", Water, TDisturb::PushingBends, 0, false, Fast},
        {"NegativeZeroBendFactor", Water, TDisturb::NegativeZeroBendFactor, 0, false, Fast},
        // Each link and parameter that makes a node one of a built grid, changed between runs
        // of the same mesh.
        {"LeftRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 0},
        {"RightRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 1},
        {"UpRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 2},
        {"DownRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 3},
        {"UpLeftRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 4},
        {"DownRightRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 5},
        {"UpRightRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 6},
        {"DownLeftRelinked", 0, TDisturb::Relinked, 0, false, NotBuilt, 2, 7},
        {"StiffnessChanged", 0, TDisturb::Reparam, 0, false, NotBuilt, 2, 0},
        {"RestLengthChanged", 0, TDisturb::Reparam, 0, false, NotBuilt, 2, 1},
        {"ShearStiffnessChanged", 0, TDisturb::Reparam, 0, false, NotBuilt, 2, 2},
        {"BendFactorChanged", 0, TDisturb::Reparam, 0, false, NotBuilt, 2, 3},
    };
    for (const TDisturbed& D : Disturbed) {
        TScenario S = Named(D.Name, D.Preset);
        S.Disturb = D.How;
        S.DisturbAt = D.At;
        S.Which = D.Which;
        S.Frames = D.At + 4;
        S.Raises = D.Raises;
        S.MustHalt = D.Halts;
        S.Fallback = D.Fallback;
        All.push_back(S);
    }
    return All;
}

TEST_P(FastPhysics, MatchesThePlainStepBitForBit) {
    const auto& [S, Path] = GetParam();
    if (!StepPathAvailable(Path)) {
        GTEST_SKIP() << StepPathName(Path) << " is not available on this processor";
    }
    const TRunRecord Plain = RunScenario(S, TStepPath::Plain);
    const TRunRecord Fast = RunScenario(S, Path);

    ASSERT_EQ(Plain.Frames.size(), Fast.Frames.size());
    bool Halts = false;
    int Raises = 0;
    for (std::size_t F = 0; F < Plain.Frames.size(); ++F) {
        const TFrameRecord& P = Plain.Frames[F];
        const TFrameRecord& Q = Fast.Frames[F];
        SCOPED_TRACE(::testing::Message() << "frame " << F);
        EXPECT_EQ(0, std::memcmp(&P.MaxStep, &Q.MaxStep, sizeof P.MaxStep))
            << std::hexfloat << "MaxStep plain " << P.MaxStep << ", fast " << Q.MaxStep;
        EXPECT_EQ(P.Halted, Q.Halted);
        EXPECT_EQ(P.Flags, Q.Flags);
        if (P.Hash != Q.Hash) {
            ADD_FAILURE() << "node states differ; after the last frame: "
                          << FirstDifference(Plain, Fast);
            break;
        }
        Halts = Halts || P.Halted;
        Raises |= P.Flags;
    }
    // The run does what its name says.
    EXPECT_EQ(S.MustHalt, Halts);
    EXPECT_EQ(S.Raises, Raises);
}

// Every frame of the runs above ran on the path asked for, or fell back for the reason the
// scenario gives from its disturbance on: a fast step that quietly ran the plain one would
// pass the comparison of bits.
TEST_P(FastPhysics, ReportsThePathThatRan) {
    const auto& [S, Path] = GetParam();
    const TRunRecord Fast = RunScenario(S, Path);
    const TStepFallback Unavailable =
        StepPathAvailable(Path) ? TStepFallback::None : TStepFallback::Unavailable;
    for (std::size_t F = 0; F < Fast.Frames.size(); ++F) {
        TStepFallback Why = static_cast<int>(F) >= S.DisturbAt ? S.Fallback : TStepFallback::None;
        if (S.Steps <= 0) {
            Why = TStepFallback::NothingToRun;
        } else if (Unavailable != TStepFallback::None) {
            Why = Unavailable;
        }
        if (Fast.Frames[F].Checked) {
            Why = TStepFallback::Checked;
        }
        const TStepReport Expected{Why == TStepFallback::None ? Path : TStepPath::Plain, Why};
        EXPECT_EQ(Expected, Fast.Frames[F].Report) << "frame " << F;
    }
}

// A case of a table crossed with the paths: "Water_Avx2".
const auto CaseAndPathName = [](const auto& Info) {
    return std::string(std::get<0>(Info.param).Name) + "_" + StepPathName(std::get<1>(Info.param));
};

// Every path but Plain, whether this processor runs it or not.
const auto LanePaths = ::testing::Values(TStepPath::Scalar, TStepPath::Sse2, TStepPath::Avx2,
                                         TStepPath::Avx512, TStepPath::WasmSimd);

INSTANTIATE_TEST_SUITE_P(Runs, FastPhysics,
                         ::testing::Combine(::testing::ValuesIn(Scenarios()), LanePaths),
                         CaseAndPathName);

// A knocked cloth of a preset (-1: the material of program start) at its own grid, or at Grid
// nodes a side.
struct TClothCase {
    std::string Name;
    int Preset;
    int Grid = 0;
};

void PrintTo(const TClothCase& C, std::ostream* Out) {
    *Out << C.Name;
}

void BuildKnocked(const TClothCase& C) {
    ResetGlobals();
    if (C.Preset >= 0) {
        ApplyPreset(C.Preset);
    }
    if (C.Grid > 0) {
        GridSize = C.Grid;
    }
    ScreenCenter = {10 * GridSize, 10 * GridSize};
    StartSimulation(19700101);
    Knock(KnockAmplitude());
}

class StepPathRuns : public ClothTest,
                     public ::testing::WithParamInterface<std::tuple<TClothCase, TStepPath>> {};

// Every cloth the window runs, and grids far larger, on the path asked for.
TEST_P(StepPathRuns, OnThePathAskedFor) {
    const auto& [C, Path] = GetParam();
    if (!StepPathAvailable(Path)) {
        GTEST_SKIP() << StepPathName(Path) << " is not available on this processor";
    }
    BuildKnocked(C);
    // The second run takes the grid gathered by the first.
    for (int Run = 0; Run < 2; ++Run) {
        EXPECT_EQ(ExpectedReport({Path, TStepFallback::None}, 2), RunSubstepsOn(Path, 2))
            << "run " << Run;
    }
}

std::vector<TClothCase> ClothCases() {
    std::vector<TClothCase> All;
    for (int Preset = -1; Preset < PresetCount(); ++Preset) {
        All.push_back({ClothName(Preset), Preset});
    }
    All.insert(
        All.end(),
        {{"Grid64", 0, 64}, {"Grid128", 2, 128}, {"Grid256", Water, 256}, {"Grid512", 0, 512}});
    return All;
}

INSTANTIATE_TEST_SUITE_P(Cloths, StepPathRuns,
                         ::testing::Combine(::testing::ValuesIn(ClothCases()), LanePaths),
                         CaseAndPathName);

// A run that must fall back to the plain step: what is done to a knocked "normal" cloth
// before it, the substeps, the path (Fastest: the widest this processor has) and the reason.
struct TFallbackCase {
    const char* Name;
    void (*Spoil)();
    TStepFallback Why;
    std::int32_t Count = 30;
    bool Fastest = true;
};

void PrintTo(const TFallbackCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class StepFallback : public ClothTest, public ::testing::WithParamInterface<TFallbackCase> {};

TEST_P(StepFallback, RunsThePlainStepAndSaysWhy) {
    const TFallbackCase& C = GetParam();
    BuildKnocked({"Normal", 0});
    C.Spoil();
    // One past the last path: a path that no build has.
    const TStepPath Path = C.Fastest
                               ? FastestStepPath()
                               : static_cast<TStepPath>(static_cast<int>(TStepPath::WasmSimd) + 1);
    EXPECT_EQ(ExpectedReport({TStepPath::Plain, C.Why}, C.Count), RunSubstepsOn(Path, C.Count));
}

void Untouched() {}

INSTANTIATE_TEST_SUITE_P(
    Reasons, StepFallback,
    ::testing::Values(
        TFallbackCase{"NoMesh", ReleaseMesh, TStepFallback::NothingToRun},
        TFallbackCase{"NoSubsteps", Untouched, TStepFallback::NothingToRun, 0},
        TFallbackCase{"NoSuchPath", Untouched, TStepFallback::Unavailable, 30, false},
        // One row one node short.
        TFallbackCase{"ShortRow",
                      [] {
                          TD3Node& N = MeshNodeAt(1, GridSize - 2);
                          N.Right()->Left() = nullptr;
                          N.Right() = nullptr;
                      },
                      TStepFallback::NotAGrid},
        TFallbackCase{"HeavyNode", [] { MeshNodeAt(3, 4).Mass *= 2; }, TStepFallback::NotBuilt},
        TFallbackCase{"CrossLink",
                      [] {
                          TD3Node& N = MeshNodeAt(2, 2);
                          N.UpLeft() = N.UpRight();
                      },
                      TStepFallback::NotBuilt},
        TFallbackCase{"InfiniteDamping", [] { Damping = Inf; }, TStepFallback::NotFinite},
        TFallbackCase{"Weightless",
                      [] {
                          for (TD3Node* N : MeshNodes()) {
                              N->Mass = 0.0;
                          }
                      },
                      TStepFallback::NotFinite}),
    [](const auto& Info) { return std::string(Info.param.Name); });

using FastPhysicsTest = ClothTest;

TEST_F(FastPhysicsTest, NothingHappensWithoutAMesh) {
    MaxStep = 0.25;
    Halted = false;
    EXPECT_EQ((TStepReport{TStepPath::Plain, TStepFallback::NothingToRun}), RunSubsteps(30));
    EXPECT_EQ(nullptr, Mesh);
    EXPECT_EQ(0.25, MaxStep);
    EXPECT_FALSE(Halted);
}

TEST_F(FastPhysicsTest, TheFastestPathIsOneThisProcessorRuns) {
    const TStepPath Fastest = FastestStepPath();
    EXPECT_NE(TStepPath::Plain, Fastest);
    EXPECT_TRUE(StepPathAvailable(Fastest));
    EXPECT_TRUE(StepPathAvailable(TStepPath::Plain));
    EXPECT_TRUE(StepPathAvailable(TStepPath::Scalar));
#if defined(__wasm__)
    // This program links weftwasmsimd, and node has SIMD.
    EXPECT_EQ(TStepPath::WasmSimd, Fastest);
#endif
    // Under an emulated processor, the run is told which path is its widest.
    if (const char* Expected = std::getenv("WEFT_FASTEST_STEP_PATH")) {
        EXPECT_STREQ(Expected, StepPathName(Fastest));
    }
}

} // namespace
} // namespace weft
