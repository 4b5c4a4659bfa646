#include "cloth/FastPhysics.h"

#include "cloth/CheckedSteps.h"
#include "cloth/Mesh.h"
#include "cloth/Physics.h"
#include "cloth/SharedState.h"
#include "cloth/SquareBound.h"
#include "cloth/WasmSimdPath.h"
#include "cloth/WaveSteps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

namespace weft {

namespace {

// Kept between runs: the arrays, to save the allocations, and the nodes of the grid, to save
// a walk through their links. Every run loads the positions and velocities afresh, since
// Recenter, RotateMesh, Knock, PinColumn and the gusts move the nodes between frames.
struct TWorkspace {
    // A node of the grid with its slot in the arrays and its place in Framed.
    struct TPlaced {
        TD3Node* Node;
        std::ptrdiff_t Slot;
        std::ptrdiff_t Place;
    };

    TWaveState State;
    std::vector<TD3Node*> Nodes; // row after row
    std::int32_t Rows = 0;
    std::int32_t Columns = 0;
    std::uint64_t Generation = 0; // MeshGeneration() when Nodes was gathered; 0 for none
    // The nodes in the order of their slots, for the layout of that width and folding; empty
    // until the gathered nodes are placed. A node's fields lie in separate arrays, so this order
    // reads and writes each array line after line, where the order of the rows would take a new
    // line of every array for each node.
    std::vector<TPlaced> BySlot;
    std::int32_t SlotsWidth = 0;
    bool SlotsFolded = false;
    // The nodes row after row in a frame of null pointers one node wide: a node's neighbours
    // in a built grid lie at fixed shifts from its place, the missing ones in the frame.
    std::vector<TD3Node*> Framed;
};

TWorkspace& Workspace() {
    static TWorkspace W;
    return W;
}

// Collects the nodes in the traversal order; false unless every row is as long as the first
// and there are at least two rows and two columns.
bool GatherRows(TWorkspace& W) {
    W.Nodes.clear();
    W.BySlot.clear();
    W.Rows = 0;
    W.Columns = 0;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        std::int32_t Count = 0;
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            W.Nodes.push_back(N);
            ++Count;
        }
        if (W.Rows == 0) {
            W.Columns = Count;
        } else if (Count != W.Columns) {
            return false;
        }
        ++W.Rows;
    }
    return W.Rows >= 2 && W.Columns >= 2;
}

// The bits of two doubles are equal.
bool SameBits(double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

// The placed node has exactly the links of a built mesh and the Params and Mass of First, as
// every node of a mesh that BuildMesh makes.
bool IsBuiltNode(const TWorkspace& W, const TWorkspace::TPlaced& Place, const TD3Node& First) {
    const TD3Node& N = *Place.Node;
    // Its place in Framed, and the shift of one row there.
    TD3Node* const* const At = W.Framed.data() + Place.Place;
    const std::ptrdiff_t Row = W.Columns + 2;
    bool Same = SameBits(N.Mass, First.Mass) &&
                SameBits(N.Params.Stiffness, First.Params.Stiffness) &&
                SameBits(N.Params.RestLength, First.Params.RestLength) &&
                SameBits(N.Params.ShearStiffness, First.Params.ShearStiffness) &&
                SameBits(N.Params.BendFactor, First.Params.BendFactor);
    // Every link compared, without a branch for each.
    Same &= N.Left() == At[-1];
    Same &= N.Right() == At[1];
    Same &= N.Up() == At[-Row];
    Same &= N.Down() == At[Row];
    Same &= N.UpLeft() == At[-Row - 1];
    Same &= N.DownRight() == At[Row + 1];
    Same &= N.UpRight() == At[-Row + 1];
    Same &= N.DownLeft() == At[Row - 1];
    return Same;
}

// What the plain step works out for every node, worked out once with the same operations.
// False when one of them is not finite: the lanes that hold no node, and the sides of a choice
// that the plain step does not take, multiply these by zeros, which must raise nothing.
bool ConstantsOf(const TD3Node& N, TWaveConstants& C, TVec3& GravityForce) {
    GravityForce = VecScale(GravityDir, Gravity * N.Mass);
    C.RestLength = N.Params.RestLength;
    C.DiagonalRest = DiagonalRestLength(N.Params.RestLength);
    C.Stiffness = N.Params.Stiffness;
    C.ShearStiffness = N.Params.ShearStiffness;
    C.BendFactor = N.Params.BendFactor;
    C.NegDamping = -Damping;
    C.InverseMass = 1.0 / N.Mass;
    C.Limit = 0.5 * N.Params.RestLength / TimeStep;
    C.CutSquare = SquareBound(C.Limit);
    C.Slack =
        C.Stiffness == 0.0 && C.ShearStiffness == 0.0 && C.RestLength > 0.0 && C.DiagonalRest > 0.0;
    if (C.Slack) {
        C.RestSquareLow = SquareBound(std::nextafter(C.RestLength, 0.0));
        C.RestSquareHigh = SquareBound(C.RestLength);
        C.DiagonalSquareLow = SquareBound(std::nextafter(C.DiagonalRest, 0.0));
        C.DiagonalSquareHigh = SquareBound(C.DiagonalRest);
    }
    C.TimeStep = TimeStep;
    C.NetStart = VecAdd(TVec3{}, GravityForce);
    const double All[] = {C.RestLength, C.DiagonalRest, C.Stiffness,   C.ShearStiffness,
                          C.BendFactor, C.NegDamping,   C.InverseMass, C.Limit,
                          C.NetStart.X, C.NetStart.Y,   C.NetStart.Z};
    for (double A : All) {
        if (!std::isfinite(A)) {
            return false;
        }
    }
    return true;
}

struct TPathKernel {
    TWaveSubstep Substep;
    std::int32_t Width;
    bool Fold; // its lanes are Masked, so its layout may be folded
};

TPathKernel KernelOf(TStepPath Path) {
    switch (Path) {
    case TStepPath::Scalar:
        return {WaveSubstepScalar, 1, false};
#if defined(__x86_64__)
    case TStepPath::Sse2:
        return {WaveSubstepSse2, 2, false};
    case TStepPath::Avx2:
        return {WaveSubstepAvx2, 4, true};
    case TStepPath::Avx512:
        return {WaveSubstepAvx512, 8, true};
#endif
#if defined(__wasm__)
    case TStepPath::WasmSimd:
        return {LinkedWasmSimdSubstep(), 2, false};
#endif
    default:
        return {nullptr, 0, false};
    }
}

// Puts the gathered nodes in the order of their slots in the layout for Width lanes.
void PlaceBySlot(TWorkspace& W, std::int32_t Width, bool Fold) {
    if (!W.BySlot.empty() && W.SlotsWidth == Width && W.SlotsFolded == Fold) {
        return;
    }
    const TWaveLayout& Layout = W.State.Layout();
    const std::ptrdiff_t Row = W.Columns + 2;
    W.Framed.assign(static_cast<std::size_t>((W.Rows + 2) * Row), nullptr);
    W.BySlot.clear();
    for (std::int32_t I = 0; I < W.Rows; ++I) {
        for (std::int32_t J = 0; J < W.Columns; ++J) {
            TD3Node* const N = W.Nodes[static_cast<std::size_t>(I * W.Columns + J)];
            const std::ptrdiff_t Place = (I + 1) * Row + J + 1;
            W.Framed[static_cast<std::size_t>(Place)] = N;
            W.BySlot.push_back({N, Layout.SlotOf(I, J), Place});
        }
    }
    std::sort(
        W.BySlot.begin(), W.BySlot.end(),
        [](const TWorkspace::TPlaced& A, const TWorkspace::TPlaced& B) { return A.Slot < B.Slot; });
    W.SlotsWidth = Width;
    W.SlotsFolded = Fold;
}

// Below WildMagnitude in size and not NaN; quiet, as the test raises no flag.
bool Tame(double A) {
    return std::isless(std::fabs(A), WildMagnitude);
}

// Loads the positions and velocities of the nodes gathered in W, in the arrays shaped for
// them, and starts the run tame when every position is; false as soon as a node is found that
// is not as a built grid has it. One pass through the nodes does both, since each node must
// come from memory for either.
bool LoadBuiltGrid(TWorkspace& W) {
    const std::size_t Stride = W.State.FieldStride();
    double* const Base = W.State.Field(wfPositionX);
    const TD3Node& First = *W.Nodes.front();
    bool AllTame = true;
    for (const TWorkspace::TPlaced& Place : W.BySlot) {
        const TD3Node& N = *Place.Node;
        if (!IsBuiltNode(W, Place, First)) {
            return false;
        }
        // The fields from wfPositionX to wfVelocityZ, one stride apart.
        double* At = Base + Place.Slot;
        for (double Value :
             {N.Position.X, N.Position.Y, N.Position.Z, N.Velocity.X, N.Velocity.Y, N.Velocity.Z}) {
            *At = Value;
            At += Stride;
        }
        AllTame = AllTame && Tame(N.Position.X) && Tame(N.Position.Y) && Tame(N.Position.Z);
    }
    W.State.WildPositions = !AllTame;
    return true;
}

// The mesh as a built grid, loaded into W's arrays laid out for Width lanes (see
// LoadBuiltGrid); NotAGrid or NotBuilt when it is not one. The nodes of an earlier run are taken
// again without a walk through the links (which must wait for each node in turn) when no node has
// been released since and the links still make exactly that grid from Mesh.
TStepFallback LoadGrid(TWorkspace& W, std::int32_t Width, bool Fold) {
    if (W.Generation == MeshGeneration() && !W.Nodes.empty() && W.Nodes.front() == Mesh) {
        W.State.Reshape(W.Rows, W.Columns, Width, Fold);
        PlaceBySlot(W, Width, Fold);
        if (LoadBuiltGrid(W)) {
            return TStepFallback::None;
        }
    }
    W.Generation = 0;
    if (!GatherRows(W)) {
        return TStepFallback::NotAGrid;
    }
    W.State.Reshape(W.Rows, W.Columns, Width, Fold);
    PlaceBySlot(W, Width, Fold);
    if (!LoadBuiltGrid(W)) {
        return TStepFallback::NotBuilt;
    }
    W.Generation = MeshGeneration();
    return TStepFallback::None;
}

void Store(TWorkspace& W, const TVec3& GravityForce) {
    static_assert(wfVelocityX == wfPositionX + 3 && wfNormalX == wfVelocityX + 3 &&
                  wfLinkForceX == wfNormalX + 3 && wfDampingForceX == wfLinkForceX + 12 &&
                  wfNetForceX == wfDampingForceX + 3 && wfCount == wfNetForceX + 3);
    const std::size_t Stride = W.State.FieldStride();
    const double* const Base = W.State.Field(wfPositionX);
    for (const TWorkspace::TPlaced& Place : W.BySlot) {
        TD3Node& N = *Place.Node;
        // Every field in turn, from wfPositionX on, one stride apart.
        const double* At = Base + Place.Slot;
        const auto Next = [&At, Stride] {
            const TVec3 V{At[0], At[Stride], At[2 * Stride]};
            At += 3 * Stride;
            return V;
        };
        N.Position = Next();
        N.Velocity = Next();
        N.Normal = Next();
        N.GravityForce = GravityForce;
        for (TVec3& Force : N.LinkForce) {
            Force = Next();
        }
        N.DampingForce = Next();
        N.NetForce = Next();
    }
}

// Substep's view-box test, on the first node of every row after the substep: that node does
// not move again in the substep once its row is done, and Halted is never cleared.
void TestViewBox(const TWorkspace& W) {
    const double* const X = W.State.Field(wfPositionX);
    const double* const Y = W.State.Field(wfPositionY);
    const double* const Z = W.State.Field(wfPositionZ);
    for (std::int32_t I = 0; I < W.Rows; ++I) {
        const std::ptrdiff_t Slot = W.State.Layout().SlotOf(I, 0);
        if (OutsideViewBox({X[Slot], Y[Slot], Z[Slot]})) {
            Halted = true;
        }
    }
}

TStepReport RunPlain(std::int32_t Count, TStepFallback Why) {
    for (std::int32_t S = 0; S < Count; ++S) {
        Substep(*Mesh);
    }
    return {TStepPath::Plain, Why};
}

} // namespace

const char* StepPathName(TStepPath Path) {
    switch (Path) {
    case TStepPath::Plain:
        return "Plain";
    case TStepPath::Scalar:
        return "Scalar";
    case TStepPath::Sse2:
        return "Sse2";
    case TStepPath::Avx2:
        return "Avx2";
    case TStepPath::Avx512:
        return "Avx512";
    case TStepPath::WasmSimd:
        return "WasmSimd";
    }
    return "Unknown";
}

const char* StepFallbackName(TStepFallback Why) {
    constexpr const char* Names[] = {"None",     "NothingToRun", "Unavailable", "NotAGrid",
                                     "NotBuilt", "NotFinite",    "Checked"};
    const auto At = static_cast<std::size_t>(Why);
    return At < std::size(Names) ? Names[At] : "Unknown";
}

bool StepPathAvailable(TStepPath Path) {
    switch (Path) {
    case TStepPath::Plain:
    case TStepPath::Scalar:
        return true;
#if defined(__x86_64__)
    case TStepPath::Sse2:
        return true;
    case TStepPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case TStepPath::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
#if defined(__wasm__)
    // An engine without SIMD cannot load a module that has it.
    case TStepPath::WasmSimd:
        return LinkedWasmSimdSubstep() != nullptr;
#endif
    default:
        return false;
    }
}

TStepPath FastestStepPath() {
    static const TStepPath Fastest = [] {
        for (TStepPath Path :
             {TStepPath::Avx512, TStepPath::Avx2, TStepPath::Sse2, TStepPath::WasmSimd}) {
            if (StepPathAvailable(Path)) {
                return Path;
            }
        }
        return TStepPath::Scalar;
    }();
    return Fastest;
}

TStepReport RunSubsteps(std::int32_t Count) {
    return RunSubstepsOn(FastestStepPath(), Count);
}

TStepReport RunSubstepsOn(TStepPath Path, std::int32_t Count) {
    if (Mesh == nullptr || Count <= 0) {
        return {TStepPath::Plain, TStepFallback::NothingToRun};
    }
#if WEFT_SOFT_FENV
    // No flags on this processor: a run that may raise one runs in checked numbers, whatever
    // the path asked for.
    if (RanCheckedSubsteps(Count)) {
        return {TStepPath::Plain, TStepFallback::Checked};
    }
#endif
    if (Path == TStepPath::Plain) {
        return RunPlain(Count, TStepFallback::None);
    }
    const TPathKernel Kernel = KernelOf(Path);
    if (Kernel.Substep == nullptr || !StepPathAvailable(Path)) {
        return RunPlain(Count, TStepFallback::Unavailable);
    }
    TWorkspace& W = Workspace();
    if (const TStepFallback Why = LoadGrid(W, Kernel.Width, Kernel.Fold);
        Why != TStepFallback::None) {
        return RunPlain(Count, Why);
    }
    TWaveConstants C;
    TVec3 GravityForce;
    if (!ConstantsOf(*Mesh, C, GravityForce)) {
        return RunPlain(Count, TStepFallback::NotFinite);
    }

    for (double& Lane : W.State.MoveSquareLanes) {
        Lane = 0.0;
    }
    // Each call leaves every row's first node as the substep left it, before the next one
    // moves it; the tails of the last substep come after.
    //
    // The second call is the first that finishes a substep. When it changes no bit of any
    // position or velocity, every call after it starts from the state it started from and
    // does the same again, to the bit, flags and all: a cloth at rest. Of those calls only the
    // last is made, which stores the normals and the forces.
    for (std::int32_t S = 0; S < Count; ++S) {
        W.State.WatchMoves = S == 1;
        Kernel.Substep(W.State, C, S == 0 ? TWaveStage::First : TWaveStage::Next, S == Count - 1);
        TestViewBox(W);
        if (S == 1 && S < Count - 1 && !W.State.Moved()) {
            S = Count - 2;
        }
    }
    W.State.WatchMoves = false;
    Kernel.Substep(W.State, C, TWaveStage::Last, true);
    // The longest move of each lane, raising MaxStep as the moves one by one would: never
    // NaN, since a NaN square is never taken.
    for (std::int32_t Lane = 0; Lane < Kernel.Width; ++Lane) {
        const double Longest = std::sqrt(W.State.MoveSquareLanes[Lane]);
        if (Longest > MaxStep) {
            MaxStep = Longest;
        }
    }
    Store(W, GravityForce);
    return {Path, TStepFallback::None};
}

} // namespace weft
