// The drawing of one frame, its parts, and whole frames as the timer runs them (presentation
// excluded): at the start-up paint box of 441 x 329 and at 1920 x 1080.
#include "BenchScene.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <benchmark/benchmark.h>

namespace weft {
namespace {

struct TFrameSize {
    const char* Name;
    int Width, Height; // of the paint box
};

constexpr TFrameSize FrameSizes[] = {{"441x329", 441, 329}, {"1920x1080", 1920, 1080}};

// "water" at 28 nodes draws no trails; "normal" at 17 draws them.
const TBenchCloth DrawnCloths[] = {{"water28", 4, 0}, {"normal17", 0, 0}};

void SetUpView(TFrameSize Size, const TBenchCloth& Cloth) {
    ResetCoreState();
    CreateFrameBuffers(Size.Width, Size.Height);
    SetUpCloth(Cloth);
}

// ClearFrame, the depth clear and the mesh with its trails: the drawing of a frame.
void Draw(benchmark::State& State, TFrameSize Size, TBenchCloth Cloth) {
    SetUpView(Size, Cloth);
    for (auto _ : State) {
        ClearFrame();
        RenderMesh(MeshColor);
        benchmark::ClobberMemory();
    }
    ResetCoreState();
}

enum class TPart { ClearFrame, DepthClear, Lines };

void ClearDepth() {
    DepthBuffer->FillRaw(0, 0, DepthBuffer->Width - 1, DepthBuffer->Height - 1, DepthClearValue);
}

// One part alone, on buffers as the rest of the frame leaves them: a clear after the mesh was
// drawn, the mesh on cleared buffers.
void DrawPart(benchmark::State& State, TFrameSize Size, TBenchCloth Cloth, TPart Part) {
    SetUpView(Size, Cloth);
    DrawColor = MeshColor;
    for (auto _ : State) {
        State.PauseTiming();
        if (Part == TPart::Lines) {
            ClearFrame();
            ClearDepth();
        } else {
            DrawMesh(*Mesh);
        }
        State.ResumeTiming();
        switch (Part) {
        case TPart::ClearFrame:
            ClearFrame();
            break;
        case TPart::DepthClear:
            ClearDepth();
            break;
        case TPart::Lines:
            DrawMesh(*Mesh);
            break;
        }
        benchmark::ClobberMemory();
    }
    ResetCoreState();
}

// What a timer tick does between the start of the frame and its presentation.
void WholeFrame(benchmark::State& State, TFrameSize Size, TBenchCloth Cloth, TStepPath Path) {
    SetUpView(Size, Cloth);
    for (auto _ : State) {
        ClearFrame();
        MaxStep = 0;
        RunSubstepsOn(Path, SubSteps);
        Recenter();
        RenderMesh(MeshColor);
        benchmark::ClobberMemory();
    }
    ResetCoreState();
}

const bool Registered = [] {
    for (const TFrameSize& Size : FrameSizes) {
        for (const TBenchCloth& Cloth : DrawnCloths) {
            const std::string Suffix = std::string(Cloth.Name) + "/" + Size.Name;
            benchmark::RegisterBenchmark(("Draw/" + Suffix).c_str(), Draw, Size, Cloth)
                ->Unit(benchmark::kMicrosecond);
            for (auto [Name, Part] :
                 {std::pair{"ClearFrame", TPart::ClearFrame},
                  std::pair{"DepthClear", TPart::DepthClear}, std::pair{"Lines", TPart::Lines}}) {
                benchmark::RegisterBenchmark(("DrawPart/" + Suffix + "/" + Name).c_str(), DrawPart,
                                             Size, Cloth, Part)
                    ->Unit(benchmark::kMicrosecond);
            }
            for (TStepPath Path : {TStepPath::Plain, FastestStepPath()}) {
                benchmark::RegisterBenchmark(("Frame/" + Suffix + "/" + StepPathName(Path)).c_str(),
                                             WholeFrame, Size, Cloth, Path)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return true;
}();

} // namespace
} // namespace weft
