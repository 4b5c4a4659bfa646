// The page puts on its canvas only the parts of the frame that a command changed. A canvas kept
// that way, as the page's script keeps it, holds after every command the frame the shell would
// hand over whole, through a run that turns the cloth, shows and hides the logo and the normals,
// pauses and resizes.
#include "web/PageShell.h"

#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace weft {
namespace {

// What the page's script does with a command's changes: a new size clears the canvas (the
// script sets its size first), and each part to put is copied from the shell's frame.
class TCanvas {
public:
    std::vector<std::uint8_t> Pixels;
    std::int32_t Width = 0;
    std::int64_t Put = 0; // pixels put, over every command

    void Show(const TPageShell& Shell, std::uint32_t Changes) {
        if ((Changes & FrameChanged) == 0 || Shell.FrameWidth() == 0) {
            return;
        }
        const std::size_t Bytes =
            4u * static_cast<std::size_t>(Shell.FrameWidth()) * Shell.FrameHeight();
        if (Shell.FrameWidth() != Width || Pixels.size() != Bytes) {
            Pixels.assign(Bytes, 0);
            Width = Shell.FrameWidth();
        }
        for (const TPixelRect& Area : Shell.FrameToPut()) {
            Put += Area.Area();
            for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
                const std::size_t At = 4u * (static_cast<std::size_t>(Y) * Width + Area.X1);
                std::memcpy(&Pixels[At], Shell.FramePixels() + At,
                            4u * static_cast<std::size_t>(Area.X2 - Area.X1 + 1));
            }
        }
    }
};

class PartialPutTest : public testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

TEST_F(PartialPutTest, TheCanvasHoldsEveryFrameWhole) {
    TPageShell Shell;
    TCanvas Canvas;
    // A logo of the page's size, every pixel its own colour.
    constexpr std::int32_t LogoWidth = 143;
    constexpr std::int32_t LogoHeight = 63;
    std::uint8_t* Room = Shell.LogoRoom(LogoWidth, LogoHeight);
    ASSERT_NE(nullptr, Room);
    for (std::int32_t I = 0; I < LogoWidth * LogoHeight * 4; ++I) {
        Room[I] = static_cast<std::uint8_t>(I * 7 + I / 500);
    }
    Shell.TakeLogo();

    std::int64_t Whole = 0; // pixels of every frame shown
    std::int32_t Width = 441;
    std::int32_t Height = 329;
    const auto Check = [&](const char* What, int Tick, std::uint32_t Changes) {
        Canvas.Show(Shell, Changes);
        if ((Changes & FrameChanged) == 0 || Shell.FrameWidth() == 0) {
            return;
        }
        Whole += std::int64_t{Shell.FrameWidth()} * Shell.FrameHeight();
        std::vector<std::uint8_t> Expected(Canvas.Pixels.size());
        ToRgba(*FrameBuffer, Expected.data());
        ASSERT_EQ(Expected, Canvas.Pixels) << What << " at tick " << Tick;
    };
    Check("resize", 0, Shell.Resize(Width, Height));
    Check("start", 0, Shell.SetMaterial(0));
    Check("start", 0, Shell.Start(std::uint64_t{20240623}));
    Check("knock", 0, Shell.Knock());
    for (int Tick = 1; Tick <= 200; ++Tick) {
        if (Tick == 15 || Tick == 70 || Tick == 120) {
            Check("logo", Tick, Shell.ToggleLogo());
        }
        if (Tick == 40 || Tick == 90) {
            Check("normals", Tick, Shell.SetNormals(Tick == 40));
        }
        if (Tick == 50 || Tick == 51 || Tick == 130) {
            Check("rotation", Tick,
                  Shell.Rotate(Tick == 130 ? TRotation::ZPlus : TRotation::YPlus));
        }
        if (Tick == 80 || Tick == 150 || Tick == 160) {
            Width = Tick == 80 ? 700 : Tick == 150 ? 401 : 441;
            Height = Tick == 80 ? 450 : Tick == 150 ? 310 : 329;
            Check("resize", Tick, Shell.Resize(Width, Height));
        }
        if (Tick == 100 || Tick == 104) {
            Check("pause", Tick, Shell.Pause());
        }
        if (Halted) {
            Check("step", Tick, Shell.Step());
        } else {
            Check("tick", Tick, Shell.Tick());
        }
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_LT(Canvas.Put, Whole / 2) << "the page put only the changes";
}

} // namespace
} // namespace weft
