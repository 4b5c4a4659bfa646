// The window's commands as both shells call them: the rotation buttons, the seeding of a run
// and the frame with the logo.
#include "driver/WindowCommands.h"

#include "MeshNodes.h"
#include "RecordingHost.h"
#include "cloth/Mesh.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/Vec3.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace weft {
namespace {

struct TRotationRow {
    const char* Name;
    TRotation Button;
    double Angle;
    std::int32_t Axis;
};

// Only y+ turns by the positive step; x+ and z+ turn by the negative one.
const std::vector<TRotationRow> RotationRows{
    {"YPlus", TRotation::YPlus, RotationStep, 2},  {"YMinus", TRotation::YMinus, -RotationStep, 2},
    {"ZPlus", TRotation::ZPlus, -RotationStep, 3}, {"ZMinus", TRotation::ZMinus, RotationStep, 3},
    {"XPlus", TRotation::XPlus, -RotationStep, 1}, {"XMinus", TRotation::XMinus, RotationStep, 1},
};

class WindowCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        CreateFrameBuffers(441, 329);
    }
    void TearDown() override { ResetCoreState(); }

    TRecordingHost Host;
};

TEST_F(WindowCommandsTest, EachRotationButtonTurnsTheMeshByItsAngleAndRedrawsIt) {
    for (const TRotationRow& Row : RotationRows) {
        StartCommand(Host, 1);
        const TVec3 Before = MeshNodeAt(2, 3).Position;
        Host.Calls.clear();
        RotateCommand(Host, Row.Button);
        TVec3 Expected = Before;
        VecRotate(Expected, Row.Axis, Row.Angle);
        EXPECT_EQ(Row.Angle, RotationAngle) << Row.Name;
        EXPECT_EQ(Expected, MeshNodeAt(2, 3).Position) << Row.Name;
        const std::vector<std::string> Drawn{"clear", "draw 16777215 at tick 0"};
        EXPECT_EQ(Drawn, Host.Calls) << Row.Name;
    }
}

TEST_F(WindowCommandsTest, BeforeTheFirstStartARotationOnlySetsTheAngle) {
    RotateCommand(Host, TRotation::XPlus);
    EXPECT_EQ(-RotationStep, RotationAngle);
    EXPECT_TRUE(Host.Calls.empty());
}

// The positions of every node after a knock and a few frames of a run started from Seed.
std::vector<TVec3> RunFrom(TRecordingHost& Host, std::uint64_t Seed) {
    StartCommand(Host, Seed);
    KnockCommand(Host);
    for (int Tick = 0; Tick < 3; ++Tick) {
        TimerTick(Host);
    }
    std::vector<TVec3> Positions;
    for (const TD3Node* N : MeshNodes()) {
        Positions.push_back(N->Position);
    }
    return Positions;
}

TEST_F(WindowCommandsTest, ASeededStartReplaysItsRun) {
    const std::vector<TVec3> First = RunFrom(Host, 12345);
    EXPECT_EQ(First, RunFrom(Host, 12345));
    EXPECT_NE(First, RunFrom(Host, 12346));
}

TEST_F(WindowCommandsTest, TheLogoSitsInThePaintBoxsCornerNotTheBuffers) {
    // The buffer of a 441 pixel wide box is 440 wide: the logo is placed from the box's 441.
    const TPicture Logo{3, 2, {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606}};
    StartCommand(Host);
    ShowLogo = true;
    ASSERT_TRUE(DrawFrameWithLogo(Logo, 441, 329, MeshColor));
    const std::int32_t Left = 441 - 3 - LogoMargin;
    const std::int32_t Top = 329 - 2 - LogoMargin;
    EXPECT_EQ(0x030303, FrameBuffer->GetRaw(Left + 2, Top));
    EXPECT_EQ(0x060606, FrameBuffer->GetRaw(Left + 2, Top + 1));
    EXPECT_EQ(0, FrameBuffer->GetRaw(Left + 3, Top + 1));

    ToggleLogoCommand();
    ClearFrame();
    ASSERT_TRUE(DrawFrameWithLogo(Logo, 441, 329, MeshColor));
    EXPECT_EQ(0, FrameBuffer->GetRaw(Left + 2, Top));
}

TEST_F(WindowCommandsTest, WithoutAMeshNothingIsDrawn) {
    const TPicture Logo{1, 1, {0xFFFFFF}};
    ShowLogo = true;
    EXPECT_FALSE(DrawFrameWithLogo(Logo, 441, 329, MeshColor));
    EXPECT_EQ(0, FrameBuffer->GetRaw(441 - 1 - LogoMargin, 329 - 1 - LogoMargin));
    RedrawFrame(Host);
    EXPECT_TRUE(Host.Calls.empty());
}

} // namespace
} // namespace weft
