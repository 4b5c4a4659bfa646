// The page's shell: the pixels it hands the canvas, and its failures, which it keeps for the
// page instead of throwing them into the page's script.
#include "web/PageShell.h"

#include "Fnv1a.h"
#include "cloth/Mesh.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace weft {
namespace {

constexpr std::uint32_t StartBit = 1u << static_cast<std::uint32_t>(TCommand::Start);
constexpr std::uint32_t KnockBit = 1u << static_cast<std::uint32_t>(TCommand::Knock);

TEST(PageShellTest, RgbaPixelsRunFromTheTopRowInCanvasOrder) {
    BMFast Buffer;
    Buffer.Setup(4, 2, 4);
    Buffer.SetPixel(0, 0, 0x332211); // red 0x11, green 0x22, blue 0x33
    Buffer.SetPixel(3, 0, 0x000080);
    Buffer.SetPixel(1, 1, 0xFF0000);
    std::vector<std::uint8_t> Rgba(4 * 2 * 4, 0);
    ToRgba(Buffer, Rgba.data());
    const std::vector<std::uint8_t> Expected{
        0x11, 0x22, 0x33, 0xFF, 0, 0, 0,    0xFF, 0, 0, 0, 0xFF, 0x80, 0, 0, 0xFF, // top row
        0,    0,    0,    0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0,    0, 0, 0xFF,
    };
    EXPECT_EQ(Expected, Rgba);
}

class PageShellRunTest : public testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }

    TPageShell Shell;
};

// The bytes the page puts on its canvas, hashed as the browser test hashes the canvas.
TEST_F(PageShellRunTest, TheSeededRunGivesTheCanvasTheRecordedFrame) {
    Shell.Resize(WEFT_SEEDED_RUN_WIDTH, WEFT_SEEDED_RUN_HEIGHT);
    Shell.Start(std::uint64_t{WEFT_SEEDED_RUN_SEED});
    if (WEFT_SEEDED_RUN_KNOCK) {
        Shell.Knock();
    }
    for (int Tick = 0; Tick < WEFT_SEEDED_RUN_TICKS; ++Tick) {
        EXPECT_EQ(FrameChanged | TextsChanged, Shell.Tick());
    }
    ASSERT_EQ(WEFT_SEEDED_RUN_FRAME_WIDTH, Shell.FrameWidth());
    ASSERT_EQ(WEFT_SEEDED_RUN_FRAME_HEIGHT, Shell.FrameHeight());
    std::uint64_t Hash = Fnv1aStart;
    for (std::int32_t Pixel = 0; Pixel < Shell.FrameWidth() * Shell.FrameHeight(); ++Pixel) {
        Hash = Fnv1a(Hash, Shell.FramePixels() + 4 * Pixel, 3);
    }
    EXPECT_EQ(WEFT_SEEDED_RUN_HASH, Hash) << "hash 0x" << std::hex << Hash;
    EXPECT_EQ("tick:" + std::to_string(WEFT_SEEDED_RUN_TICKS), Shell.TickLabel());
}

TEST_F(PageShellRunTest, AFailureHaltsTheRunAndIsKeptOncePerRun) {
    Shell.Resize(441, 329);
    Shell.Start(std::uint64_t{1});
    const std::uint32_t Available = Shell.Available();
    for (int Run = 0; Run < 2; ++Run) {
        Mesh->Position.Z = std::numeric_limits<double>::max();
        EXPECT_EQ(FailureToShow, Shell.Tick() & FailureToShow) << Run;
        EXPECT_TRUE(Halted);
        EXPECT_EQ(Available, Shell.Available());
        EXPECT_FALSE(Shell.TakeFailure().empty());
        EXPECT_TRUE(Shell.TakeFailure().empty());
        // Later failures of the run are not shown again.
        Halted = false;
        EXPECT_EQ(0u, Shell.Tick() & FailureToShow) << Run;
        EXPECT_TRUE(Shell.TakeFailure().empty());
        // A new run shows its own first failure.
        Shell.Stop();
        Shell.Start(std::uint64_t{1});
    }
}

TEST_F(PageShellRunTest, AvailabilityFollowsTheCommandsAsInTheWindow) {
    EXPECT_EQ(StartBit, Shell.Available() & (StartBit | KnockBit));
    EXPECT_EQ(AvailabilityChanged, Shell.Start(std::uint64_t{1}) & AvailabilityChanged);
    EXPECT_EQ(KnockBit, Shell.Available() & (StartBit | KnockBit));
    Shell.Pause();
    EXPECT_EQ(0u, Shell.Available() & (StartBit | KnockBit));
}

TEST_F(PageShellRunTest, AResizeRedrawsAnExistingMeshAtTheNewSize) {
    EXPECT_EQ(FrameChanged, Shell.Resize(441, 329));
    EXPECT_EQ(0, Shell.FrameWidth());
    Shell.Start(std::uint64_t{1});
    EXPECT_EQ(FrameChanged, Shell.Resize(503, 400));
    EXPECT_EQ(500, Shell.FrameWidth());
    EXPECT_EQ(400, Shell.FrameHeight());
}

// The page makes the picture smaller until it fits: a run goes on undrawn meanwhile, and
// nothing is failed or halted.
TEST_F(PageShellRunTest, ASizeWithoutMemoryIsRefusedWithoutThrowingOrHalting) {
    Shell.Resize(441, 329);
    Shell.Start(std::uint64_t{1});
    EXPECT_EQ(FrameChanged | SizeRefused, Shell.Resize(std::numeric_limits<std::int32_t>::max(),
                                                       std::numeric_limits<std::int32_t>::max()));
    EXPECT_FALSE(Halted);
    EXPECT_EQ(0, Shell.FrameWidth());
    EXPECT_EQ(TextsChanged, Shell.Tick());
    EXPECT_EQ(FrameChanged, Shell.Resize(441, 329));
    EXPECT_EQ(FrameChanged | TextsChanged, Shell.Tick());
    EXPECT_EQ(440, Shell.FrameWidth());
}

// A tick whose substeps find the cloth outside the view box tells the page so, until the next
// run command; a halt by Pause, by step or by a failure does not.
TEST_F(PageShellRunTest, AClothThatLeavesThePictureIsNoticedUntilTheNextRunCommand) {
    Shell.Resize(441, 329);
    Shell.Start(std::uint64_t{1});
    Shell.Knock();
    EXPECT_EQ(0u, Shell.Tick() & NoticeChanged);
    Mesh->Position.X = 1000.0; // the first node of the top row, far right of the picture
    EXPECT_EQ(NoticeChanged, Shell.Tick() & NoticeChanged);
    EXPECT_TRUE(Halted);
    EXPECT_EQ(LeftViewText, Shell.Notice());
    EXPECT_EQ(0u, Shell.Tick() & NoticeChanged);
    EXPECT_EQ(LeftViewText, Shell.Notice());
    // Pause resumes the run, the cloth is still out, and the next tick says it again.
    EXPECT_EQ(NoticeChanged, Shell.Pause() & NoticeChanged);
    EXPECT_EQ("", Shell.Notice());
    EXPECT_EQ(NoticeChanged, Shell.Tick() & NoticeChanged);
    EXPECT_EQ(NoticeChanged, Shell.Stop() & NoticeChanged);
    EXPECT_EQ("", Shell.Notice());

    Shell.Start(std::uint64_t{1});
    Shell.Pause();
    EXPECT_EQ(0u, Shell.Tick() & NoticeChanged);
    EXPECT_EQ(0u, Shell.Step() & NoticeChanged);
    Shell.Pause();
    Mesh->Position.Z = std::numeric_limits<double>::max();
    EXPECT_EQ(FailureToShow, Shell.Tick() & (FailureToShow | NoticeChanged));
    EXPECT_EQ("", Shell.Notice());
}

} // namespace
} // namespace weft
