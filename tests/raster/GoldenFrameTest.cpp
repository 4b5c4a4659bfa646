// A fixed run drawn frame after frame: the hashes of every frame's colour and depth bytes are
// recorded here, so that any change to the drawing (or to what it draws) that is not bit for
// bit the same shows.
#include "Fnv1a.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Physics.h"
#include "cloth/RunStart.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace weft {
namespace {

// FNV-1a, 64 bits, carried on from one buffer to the next.
class TFnv1a {
public:
    void Add(const BMFast& B) { Hash = Fnv1a(Hash, B.Pixels, static_cast<std::size_t>(B.Size)); }
    std::uint64_t Hash = Fnv1aStart;
};

class GoldenFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

void DrawOneFrame() {
    ClearFrame();
    MaxStep = 0.0;
    for (std::int32_t I = 0; I < SubSteps; ++I) {
        Substep(*Mesh);
    }
    Recenter();
    ++TickCount;
    RenderMesh(MeshColor);
}

TEST_F(GoldenFrameTest, DanceRunWithATurnAndNormals) {
    CreateFrameBuffers(441, 329);
    ViewDistance = 300;
    ApplyPreset(1); // "dance"
    MeshColor = 0x40C0FF;
    StartSimulation(20240611);
    Knock(30);

    TFnv1a Colours;
    TFnv1a Depths;
    constexpr int Frames = 300;
    bool EverHalted = false;
    for (int Frame = 1; Frame <= Frames; ++Frame) {
        // A turn about Y gives the cloth depth, so the depth cue and hiding come into play.
        if (Frame == 40 || Frame == 41 || Frame == 42) {
            RotationAngle = RotationStep;
            RotateMesh(2);
        }
        ShowNormals = Frame >= 120 && Frame < 200;
        DrawOneFrame();
        EverHalted = EverHalted || Halted;
        Colours.Add(*FrameBuffer);
        Depths.Add(*DepthBuffer);
    }

    EXPECT_FALSE(EverHalted) << "the scenario is meant to run without leaving the view box";
    EXPECT_GT(MaxStep, 0.0) << "the cloth still moves at the end";
    EXPECT_EQ(Colours.Hash, 0xD964F4654D12C969ull);
    EXPECT_EQ(Depths.Hash, 0x8A0D8663B499AB2Bull);
}

} // namespace
} // namespace weft
