// Runs of the window's frames in which the buffers are cleared only where the frame before drew:
// after every frame both buffers hold, to the bit, what the same frame leaves in buffers cleared
// whole, and a viewer that copies only the pixels changed since its last copy holds the frame.
// The runs turn the cloth, show and hide the logo and the normals, change the colour, pause (no
// trails) and resize (to a picture smaller than the cloth as well), and their hashes are recorded.
#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"

#include "CaseNames.h"
#include "Fnv1a.h"
#include "cloth/Mesh.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace weft {
namespace {

std::vector<std::uint8_t> Bytes(const BMFast& B) {
    return {B.Pixels, B.Pixels + B.Size};
}

// A logo of the window's size whose every pixel differs from its neighbours.
TPicture TestLogo() {
    TPicture Logo{143, 63, {}};
    for (std::int32_t Y = 0; Y < Logo.Height; ++Y) {
        for (std::int32_t X = 0; X < Logo.Width; ++X) {
            Logo.Pixels.push_back(static_cast<TColor>(X * 0x010305 + Y * 0x070301 + 0x102030) &
                                  0xFFFFFFu);
        }
    }
    return Logo;
}

// A window without a toolkit whose every frame is also drawn into buffers made for it alone, and
// so cleared whole, and compared with the window's own.
class TCheckingHost : public TDriverHost {
public:
    std::int32_t PaintWidth = 0;
    std::int32_t PaintHeight = 0;
    int Frames = 0;
    std::uint64_t Hash = Fnv1aStart;
    std::int64_t ViewerCopied = 0; // pixels the viewer copied, over every frame
    std::int64_t FramePixels = 0;  // pixels of every frame

    void Resize(std::int32_t Width, std::int32_t Height) {
        PaintWidth = Width;
        PaintHeight = Height;
        CreateFrameBuffers(Width, Height);
    }

    void ClearFrame() override { weft::ClearFrame(); }

    void DrawFrame(TColor Color) override {
        const std::vector<std::uint8_t> WholeFrame = DrawnOnFreshBuffers(Color, WholeDepth);
        DrawFrameWithLogo(Logo, PaintWidth, PaintHeight, Color);
        ++Frames;
        ASSERT_EQ(WholeFrame, Bytes(*FrameBuffer)) << "frame " << Frames << ": colours";
        ASSERT_EQ(WholeDepth, Bytes(*DepthBuffer)) << "frame " << Frames << ": depths";
        Hash = Fnv1a(Hash, FrameBuffer->Pixels, static_cast<std::size_t>(FrameBuffer->Size));
        Hash = Fnv1a(Hash, DepthBuffer->Pixels, static_cast<std::size_t>(DepthBuffer->Size));
        UpdateViewer();
    }

    void ShowTickText(const std::string&) override {}
    void ShowBalanceText(const std::string&) override {}
    void SetAvailable(TCommand, bool) override {}

private:
    // The frame drawn on new buffers of the same size, which ClearFrame and the depth clear
    // then fill whole; the window's buffers and the state the drawing changes (the trails, the
    // pen) are as they were before.
    std::vector<std::uint8_t> DrawnOnFreshBuffers(TColor Color, std::vector<std::uint8_t>& Depth) {
        std::vector<std::array<TTrailPoint, TrailLength>> Trails;
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                Trails.push_back(N->Trail);
            }
        }
        const TScreenPoint Pen = PenPos;
        auto Frame = std::make_unique<BMFast>();
        auto Depths = std::make_unique<BMFast>();
        Frame->Setup(PaintWidth, PaintHeight, 4);
        Depths->Setup(PaintWidth, PaintHeight, 4);
        std::swap(Frame, FrameBuffer);
        std::swap(Depths, DepthBuffer);
        weft::ClearFrame();
        DrawFrameWithLogo(Logo, PaintWidth, PaintHeight, Color);
        std::vector<std::uint8_t> Colours = Bytes(*FrameBuffer);
        Depth = Bytes(*DepthBuffer);
        std::swap(Frame, FrameBuffer);
        std::swap(Depths, DepthBuffer);
        PenPos = Pen;
        std::size_t K = 0;
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                N->Trail = Trails[K++];
            }
        }
        return Colours;
    }

    // A viewer's copy of the colours, brought up to the frame from the pixels changed since
    // its last copy alone, as the window's paint box and the page do.
    void UpdateViewer() {
        const BMFast& B = *FrameBuffer;
        Viewer.resize(static_cast<std::size_t>(B.Size));
        for (const TPixelRect& Area : B.ChangedSince(ViewerMark)) {
            ViewerCopied += Area.Area();
            for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
                const auto At = static_cast<std::size_t>(B.Offset(Area.X1, Y));
                std::memcpy(&Viewer[At], B.Pixels + At,
                            4 * static_cast<std::size_t>(Area.X2 - Area.X1 + 1));
            }
        }
        ViewerMark = B.Mark();
        FramePixels += std::int64_t{B.Width} * B.Height;
        for (std::size_t I = 0; I < Viewer.size(); I += 4) {
            ASSERT_EQ(0, std::memcmp(&Viewer[I], B.Pixels + I, 3))
                << "frame " << Frames << ": the viewer's pixel at byte " << I;
        }
    }

    TPicture Logo = TestLogo();
    std::vector<std::uint8_t> WholeDepth;
    std::vector<std::uint8_t> Viewer;
    TBufferMark ViewerMark;
};

struct TRunRow {
    const char* Name;
    std::int32_t Material; // the list's item: 0 "normal" to 4 "water"
    std::uint64_t Seed;
    std::uint64_t Hash; // of both buffers after every frame
};

void PrintTo(const TRunRow& Row, std::ostream* Out) {
    *Out << Row.Name << " (material " << Row.Material << ", seed " << Row.Seed << ")";
}

class PartialClearTest : public testing::TestWithParam<TRunRow> {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

TEST_P(PartialClearTest, EveryFrameHoldsWhatAWholeClearGives) {
    const TRunRow& Row = GetParam();
    TCheckingHost Host;
    Host.Resize(441, 329);
    MaterialCommand(Row.Material);
    StartCommand(Host, Row.Seed);
    KnockCommand(Host);
    constexpr int Ticks = 240;
    for (int Tick = 1; Tick <= Ticks; ++Tick) {
        ShowLogo = (Tick >= 20 && Tick < 80) || Tick >= 150;
        NormalsCommand(Tick >= 60 && Tick < 120);
        if (Tick == 110) {
            ColorCommand(0x40C0FF);
        }
        if (Tick == 45 || Tick == 100 || Tick == 160) {
            RotateCommand(Host, Tick == 100 ? TRotation::XPlus : TRotation::YPlus);
        }
        switch (Tick) {
        case 90:
            Host.Resize(620, 400); // a larger picture, drawn whole, the logo moved
            RedrawFrame(Host);
            break;
        case 130:
            Host.Resize(241, 170); // a smaller picture
            RedrawFrame(Host);
            break;
        case 140:
            Host.Resize(441, 329);
            RedrawFrame(Host);
            break;
        case 200:
            PauseCommand(Host); // no trails while halted; paints redraw the frame
            break;
        case 206:
            PauseCommand(Host);
            break;
        default:
            break;
        }
        if (Halted) {
            RedrawFrame(Host);
        } else {
            TimerTick(Host);
        }
        ASSERT_FALSE(HasFailure()) << "at tick " << Tick;
    }
    EXPECT_GT(MaxStep, 0.0) << "the cloth still moves at the end";
    EXPECT_GE(Host.Frames, Ticks);
    // The cloth and the logo cover much of these pictures, but not all.
    EXPECT_LT(Host.ViewerCopied, Host.FramePixels * 3 / 4) << "the viewer copied only changes";
    EXPECT_EQ(Row.Hash, Host.Hash) << "hash 0x" << std::hex << Host.Hash;
}

INSTANTIATE_TEST_SUITE_P(Runs, PartialClearTest,
                         testing::Values(TRunRow{"Normal", 0, 20240621, 0xE2802205344EC320ull},
                                         TRunRow{"Water", 4, 20240622, 0x472C3D2C2A7760CBull}),
                         TNameOfRow());

} // namespace
} // namespace weft
