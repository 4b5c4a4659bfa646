#include "BenchCloth.h"

#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/RunStart.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/Random.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <string>

namespace weft {

// Named by the item and the grid: "water28".
const std::vector<TBenchCloth> PresetCloths = [] {
    std::vector<TBenchCloth> All{{"start16", -1, 0}};
    for (std::size_t I = 0; I < MaterialPresets.size(); ++I) {
        const TMaterialPreset& Row = MaterialPresets[I];
        All.push_back({Row.Name + std::to_string(Row.GridSize), static_cast<int>(I), 0});
    }
    return All;
}();

const std::vector<TBenchCloth> AllCloths = [] {
    std::vector<TBenchCloth> All = PresetCloths;
    All.insert(All.end(), {{"normal28", 0, 28},
                           {"normal64", 0, 64},
                           {"normal128", 0, 128},
                           {"normal256", 0, 256},
                           {"normal512", 0, 512}});
    return All;
}();

const TBenchCloth& Water28() {
    return PresetCloths[static_cast<std::size_t>(MaterialIndex("water") + 1)];
}

namespace {

auto SharedState() {
    return std::tie(MaxStep, Halted, AtRest, TickCount, PositionSum, BoxMin, BoxMax, BoxSize,
                    CenterShift);
}

} // namespace

void TSavedCloth::Save() {
    Nodes.clear();
    Copies.clear();
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            Nodes.push_back(N);
            Copies.push_back(*N);
        }
    }
    Shared = SharedState();
}

void TSavedCloth::Restore() const {
    for (std::size_t K = 0; K < Nodes.size(); ++K) {
        *Nodes[K] = Copies[K];
    }
    SharedState() = Shared;
}

void SetUpCloth(const TBenchCloth& Cloth, int Frames, bool Knocked) {
    const TScreenCenter View = ScreenCenter;
    ResetGlobals();
    if (Cloth.Preset >= 0) {
        ApplyPreset(Cloth.Preset);
    }
    if (Cloth.Grid > 0) {
        GridSize = Cloth.Grid;
        ScreenCenter = {10 * Cloth.Grid, 10 * Cloth.Grid};
    } else {
        ScreenCenter = View.X > 0 ? View : TScreenCenter{220, 164};
    }
    StartSimulation(20240601);
    AtRest = false;
    if (Knocked) {
        Knock(KnockAmplitude());
        // A shiver of every node, so that no spring of a large grid stays exactly at rest: the
        // plain step skips the normalisation of a spring at rest.
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                N->Velocity = VecJitter(N->Velocity, 4.0);
            }
        }
    }
    for (int F = 0; F < Frames; ++F) {
        ++TickCount;
        ClearFrame();
        MaxStep = 0;
        RunSubsteps(SubSteps);
        Recenter();
        RenderMesh(MeshColor);
    }
}

std::int64_t NodeCount() {
    return MeshNodeCount();
}

const char* NotMoving() {
    // The smallest move that a shivering cloth of any preset makes in a frame is far above
    // this; a cloth settled to numerical rest moves less.
    constexpr double Moving = 1e-6;
    if (Halted) {
        return "the cloth left the view box and halted";
    }
    if (!(MaxStep > Moving)) {
        return "the cloth did not move";
    }
    return nullptr;
}

std::string NotRanOn(TStepPath Path, const TStepReport& Report) {
    if (Report.Ran == Path) {
        return {};
    }
    return std::string(StepPathName(Path)) + " was asked for, " + StepPathName(Report.Ran) +
           " ran (" + StepFallbackName(Report.Why) + ")";
}

} // namespace weft
