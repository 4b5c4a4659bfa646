// The driver without a window: its texts, and the order of one frame's work.
#include "driver/SimulationDriver.h"

#include "RecordingHost.h"
#include "cloth/Mesh.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/MathError.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace weft {
namespace {

struct TBalanceRow {
    double Step;
    const char* Text;
};

// The product is rounded with a 64-bit significand, ties to even: 0.0005 and 0.0025 lie a
// little above 0.5 and 2.5 as doubles, which the extended product keeps and a double product
// would lose.
const std::vector<TBalanceRow> BalanceRows{
    {0.0, "balance:0"},     {0.0374, "balance:37"},     {0.0376, "balance:38"},
    {0.0625, "balance:62"}, {0.1875, "balance:188"},    {0.0005, "balance:1"},
    {0.0025, "balance:3"},  {12.3456, "balance:12346"},
};

TEST(DriverTextsTest, BalanceRoundsTheStepTimesAThousand) {
    for (const TBalanceRow& Row : BalanceRows) {
        EXPECT_EQ(Row.Text, BalanceText(Row.Step)) << Row.Step;
    }
}

TEST(DriverTextsTest, ABalanceWithoutAnIntegerIsAnError) {
    for (double Step : {1e300, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(BalanceText(Step), EInvalidOp) << Step;
    }
}

TEST(DriverTextsTest, TickTextHasNoBlankAfterTheColon) {
    EXPECT_EQ("tick:0", TickText(0));
    EXPECT_EQ("tick:1", TickText(1));
    EXPECT_EQ("tick:2147483647", TickText(2147483647));
}

class DriverFrameTest : public testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        CreateFrameBuffers(441, 329);
        StartCommand(Host);
    }
    void TearDown() override { ResetCoreState(); }

    TRecordingHost Host;
};

TEST_F(DriverFrameTest, ATickCountsThenRunsTheFrameThenShowsTheCount) {
    TimerTick(Host);
    const std::vector<std::string> Expected{"clear", "draw 16777215 at tick 1", "balance:0",
                                            "tick:1"};
    EXPECT_EQ(Expected, Host.Calls);
    EXPECT_TRUE(AtRest);
}

TEST_F(DriverFrameTest, HaltedTicksDoNothing) {
    Halted = true;
    TimerTick(Host);
    EXPECT_TRUE(Host.Calls.empty());
    EXPECT_EQ(0, TickCount);
}

TEST_F(DriverFrameTest, AFrameWithoutSubstepsStillDrawsAndComesToRest) {
    SubSteps = 0;
    Mesh->Velocity = {100, 0, 0};
    AtRest = false;
    RunFrame(Host);
    const std::vector<std::string> Expected{"clear", "draw 16777215 at tick 0", "balance:0"};
    EXPECT_EQ(Expected, Host.Calls);
    EXPECT_TRUE(AtRest);
}

TEST_F(DriverFrameTest, APhysicsErrorEndsTheFrameBeforeItIsDrawn) {
    Mesh->Position.Z = std::numeric_limits<double>::max();
    EXPECT_THROW(RunFrame(Host), EMathError);
    const std::vector<std::string> Expected{"clear"};
    EXPECT_EQ(Expected, Host.Calls);
}

TEST_F(DriverFrameTest, TheTickCountWrapsInsteadOfOverflowing) {
    TickCount = std::numeric_limits<std::int32_t>::max();
    TimerTick(Host);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), TickCount);
}

TEST_F(DriverFrameTest, StartBuildsARecentredMeshAtRest) {
    EXPECT_EQ(300, ViewDistance);
    EXPECT_FALSE(Halted);
    EXPECT_TRUE(AtRest);
    EXPECT_EQ(0, TickCount);
    EXPECT_EQ(16 * 16, MeshNodeCount());
    EXPECT_EQ(Mesh->Position.X, MeshOrigin.X);
    EXPECT_EQ(Mesh->Position.Y, MeshOrigin.Y);
    // A 16 x 16 grid ten pixels apart, its mean moved to the origin.
    EXPECT_EQ((TVec3{-75, -75, 0}), Mesh->Position);
}

} // namespace
} // namespace weft
