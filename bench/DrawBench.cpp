// The drawing of one frame, its parts, and whole frames as the timer runs them (presentation
// excluded), for every material at its own grid, at the start-up paint box of 441 x 329 and at
// 1920 x 1080. Every timed frame starts from the same saved moving cloth with live trails.
#include "BenchScene.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace weft {
namespace {

struct TFrameSize {
    const char* Name;
    int Width, Height; // of the paint box
};

constexpr TFrameSize FrameSizes[] = {{"441x329", 441, 329}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

// The view and the cloth, saved; false (with the error given to State) when the saved cloth
// would not draw live trails.
bool SetUpView(benchmark::State& State, TFrameSize Size, const TBenchCloth& Cloth,
               TSavedCloth& Start) {
    ResetCoreState();
    CreateFrameBuffers(Size.Width, Size.Height);
    SetUpCloth(Cloth);
    Start.Save();
    if (const char* Why = NoLiveTrails()) {
        State.SkipWithError(Why);
        return false;
    }
    return true;
}

void ClearDepth() {
    DepthBuffer->FillRaw(0, 0, DepthBuffer->Width - 1, DepthBuffer->Height - 1, DepthClearValue);
}

enum class TPart { Whole, ClearFrame, DepthClear, Lines };

// The drawing of a frame (ClearFrame, the depth clear and the mesh with its trails), or one
// part of it alone, on buffers as the rest of the frame leaves them: a clear after the mesh was
// drawn, the mesh on cleared buffers.
void Draw(benchmark::State& State, TFrameSize Size, TBenchCloth Cloth, TPart Part) {
    TSavedCloth Start;
    if (SetUpView(State, Size, Cloth, Start)) {
        DrawColor = MeshColor;
        for (auto _ : State) {
            Start.Restore();
            if (Part == TPart::Lines) {
                ClearFrame();
                ClearDepth();
            } else if (Part != TPart::Whole) {
                DrawMesh(*Mesh);
                Start.Restore();
            }
            TimeIteration(State, [&] {
                switch (Part) {
                case TPart::Whole:
                    ClearFrame();
                    RenderMesh(MeshColor);
                    break;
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
            });
        }
    }
    ResetCoreState();
}

// What a timer tick does between the start of the frame and its presentation.
void WholeFrame(benchmark::State& State, TFrameSize Size, TBenchCloth Cloth, TStepPath Path) {
    TSavedCloth Start;
    if (SetUpView(State, Size, Cloth, Start)) {
        for (auto _ : State) {
            Start.Restore();
            TStepReport Report;
            TimeIteration(State, [&] {
                ++TickCount;
                ClearFrame();
                MaxStep = 0;
                Report = RunSubstepsOn(Path, SubSteps);
                Recenter();
                RenderMesh(MeshColor);
                benchmark::ClobberMemory();
            });
            if (StopUnlessRanOn(State, Path, Report) || StopUnlessMoving(State)) {
                break;
            }
        }
    }
    ResetCoreState();
}

const bool Registered = [] {
    for (const TFrameSize& Size : FrameSizes) {
        for (const TBenchCloth& Cloth : PresetCloths) {
            const std::string Suffix = std::string(Cloth.Name) + "/" + Size.Name;
            benchmark::RegisterBenchmark(("Draw/" + Suffix).c_str(), Draw, Size, Cloth,
                                         TPart::Whole)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            for (auto [Name, Part] :
                 {std::pair{"ClearFrame", TPart::ClearFrame},
                  std::pair{"DepthClear", TPart::DepthClear}, std::pair{"Lines", TPart::Lines}}) {
                benchmark::RegisterBenchmark(("DrawPart/" + Suffix + "/" + Name).c_str(), Draw,
                                             Size, Cloth, Part)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
            for (TStepPath Path : {TStepPath::Plain, FastestStepPath()}) {
                benchmark::RegisterBenchmark(("Frame/" + Suffix + "/" + StepPathName(Path)).c_str(),
                                             WholeFrame, Size, Cloth, Path)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return true;
}();

} // namespace
} // namespace weft
