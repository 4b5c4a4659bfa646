#include "BenchScene.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/Random.h"
#include "raster/CoreState.h"

namespace weft {

const std::vector<TBenchCloth> PresetCloths = {
    {"start16", -1, 0}, {"normal17", 0, 0}, {"water28", 4, 0}};

const std::vector<TBenchCloth> AllCloths = {
    {"start16", -1, 0},    {"normal17", 0, 0},    {"water28", 4, 0},    {"normal64", 0, 64},
    {"normal128", 0, 128}, {"normal256", 0, 256}, {"normal512", 0, 512}};

void SetUpCloth(const TBenchCloth& Cloth, int Frames) {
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
    RandomSeed(20240601);
    BuildMesh();
    Recenter();
    MeshOrigin = {Mesh->Position.X, Mesh->Position.Y};
    Halted = false;
    AtRest = false;
    Knock(KnockAmplitude());
    // A shiver of every node, so that no spring of a large grid stays exactly at rest: the
    // plain step skips the normalisation of a spring at rest.
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            N->Velocity = VecJitter(N->Velocity, 4.0);
        }
    }
    for (int F = 0; F < Frames; ++F) {
        MaxStep = 0;
        RunSubsteps(SubSteps);
        Recenter();
    }
    TickCount = 10; // trails are drawn from the sixth tick on
}

std::int64_t NodeCount() {
    return MeshNodeCount();
}

std::vector<TStepPath> BenchPaths() {
    std::vector<TStepPath> Paths;
    for (TStepPath P : {TStepPath::Plain, TStepPath::Scalar, TStepPath::Sse2, TStepPath::Avx2,
                        TStepPath::Avx512}) {
        if (StepPathAvailable(P)) {
            Paths.push_back(P);
        }
    }
    return Paths;
}

} // namespace weft
