// The window at its smallest and far larger than a screen, and the core's buffers at sizes no
// window gives them: the buffers, the screen centre, the cloth's spacing and the drawing.
#include "MainFormFixture.h"

#include "app/Logo.h"
#include "cloth/Materials.h"
#include "cloth/Settings.h"
#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"
#include "raster/CoreState.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <QComboBox>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace weft {
namespace {

// The lit part of the frame buffer: its bounding box and whether its outline is lit all round.
struct TLitBox {
    QRect Box;
    int GapsInOutline = 0;
};

bool Lit(std::int32_t X, std::int32_t Y) {
    return (static_cast<std::uint32_t>(FrameBuffer->GetRaw(X, Y)) & 0xFFFFFFu) != 0;
}

TLitBox LitBox() {
    TLitBox Result;
    int Left = INT_MAX;
    int Right = -1;
    int Top = INT_MAX;
    int Bottom = -1;
    for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
        // A whole line of 32-bit pixels at once: the huge buffers hold millions.
        const auto* Line =
            reinterpret_cast<const std::uint32_t*>(FrameBuffer->Pixels + FrameBuffer->Offset(0, Y));
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            if ((Line[X] & 0xFFFFFFu) != 0) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y);
            }
        }
    }
    if (Right < 0) {
        return Result;
    }
    Result.Box = QRect(QPoint(Left, Top), QPoint(Right, Bottom));
    const QRect& B = Result.Box;
    for (int X = B.left(); X <= B.right(); ++X) {
        Result.GapsInOutline += (Lit(X, B.top()) ? 0 : 1) + (Lit(X, B.bottom()) ? 0 : 1);
    }
    for (int Y = B.top(); Y <= B.bottom(); ++Y) {
        Result.GapsInOutline += (Lit(B.left(), Y) ? 0 : 1) + (Lit(B.right(), Y) ? 0 : 1);
    }
    return Result;
}

struct TSizeRow {
    const char* Name;
    QSize Client;      // asked of the window
    int MaterialItem;  // -1: none chosen since start
    QSize Buffer;      // paint box width rounded down to a multiple of 4, its height
    QPoint Center;     // ScreenCenter
    double RestLength; // from the centre's Y, the grid and the material
    std::int32_t Grid;
    bool Fits; // the cloth lies inside the view box
};

void PrintTo(const TSizeRow& Row, std::ostream* Out) {
    *Out << Row.Name;
}

// The paint box is the client area less 95 x 19. On the test platform the frame is 2 pixels
// all round, so the smallest window of 450 x 350 has a client area of 446 x 346.
const int Water = MaterialIndex("water");
const std::vector<TSizeRow> SizeRows{
    // 163 * 5 / 16 * 0.2 = 10.19; / 17 gives 9.59; / 28 * 0.32 gives 9.31.
    {"SmallestAtLoad", {1, 1}, -1, {348, 327}, {174, 163}, 10, 16, true},
    {"SmallestWater", {446, 346}, Water, {348, 327}, {174, 163}, 9, 28, true},
    // The spacing follows the height alone: in the narrowest, tallest window the cloth is
    // wider than the view box, and its first frame halts the run.
    // 790 * 5 / 17 * 0.2 = 46.47.
    {"NarrowestTall", {100, 1600}, 0, {348, 1581}, {174, 790}, 46, 17, false},
    // 790 * 5 / 16 * 0.2 = 49.38; / 28 * 0.32 gives 45.14.
    {"LargeAtLoad", {2560, 1600}, -1, {2464, 1581}, {1232, 790}, 49, 16, true},
    {"LargeWater", {2560, 1600}, Water, {2464, 1581}, {1232, 790}, 45, 28, true},
    // 1070 * 5 / 16 * 0.2 = 66.88; / 17 gives 62.94; / 28 * 0.32 gives 61.14.
    {"HugeAtLoad", {4096, 2160}, -1, {4000, 2141}, {2000, 1070}, 67, 16, true},
    {"HugeDance", {4096, 2160}, 1, {4000, 2141}, {2000, 1070}, 63, 17, true},
    // The paint box is 4003 wide: the centre comes from the buffer's 4000, not from 4003.
    {"HugeWater", {4098, 2160}, Water, {4000, 2141}, {2000, 1070}, 61, 28, true},
};

class ExtremeSizesTest : public MainFormTest, public testing::WithParamInterface<TSizeRow> {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        const QMargins Frame = Form->windowHandle()->frameMargins();
        if (Frame != QMargins(2, 2, 2, 2)) {
            GTEST_SKIP() << "the rows are worked out for a frame of 2 pixels all round";
        }
    }
};

// The colour of frame buffer pixel (X, Y) as a TColor, red in the low byte.
TColor ColorAt(std::int32_t X, std::int32_t Y) {
    const auto Raw = static_cast<std::uint32_t>(FrameBuffer->GetRaw(X, Y));
    return ((Raw >> 16) & 0xFFu) | (Raw & 0xFF00u) | ((Raw & 0xFFu) << 16);
}

TEST_P(ExtremeSizesTest, BuffersCentreSpacingAndDrawingFollowThePaintBox) {
    const TSizeRow& Row = GetParam();
    if (Row.MaterialItem >= 0) {
        ChooseMaterialByKeys(Row.MaterialItem);
        ASSERT_EQ(Row.MaterialItem + 1, Material);
    }
    Form->resize(Row.Client);
    ASSERT_TRUE(FrameBuffer && DepthBuffer);
    EXPECT_EQ(Row.Buffer, QSize(FrameBuffer->Width, FrameBuffer->Height));
    EXPECT_EQ(Row.Buffer, QSize(DepthBuffer->Width, DepthBuffer->Height));
    EXPECT_EQ(Row.Center, QPoint(ScreenCenter.X, ScreenCenter.Y));

    // A cloth at rest, facing the viewer: one frame draws its grid round the centre.
    Click(Form->Button1);
    EXPECT_EQ(Row.RestLength, NodeParams.RestLength);
    ASSERT_EQ(Row.Grid, GridSize);
    EXPECT_EQ(Row.RestLength, Mesh->Right()->Position.X - Mesh->Position.X);
    EXPECT_EQ(Row.RestLength, Mesh->Down()->Position.Y - Mesh->Position.Y);
    Tick();
    EXPECT_EQ(!Row.Fits, Halted) << "the view box test";
    const TLitBox Drawn = LitBox();
    if (Row.Fits) {
        const int Span = static_cast<int>(Row.RestLength) * (Row.Grid - 1);
        // Corners snap to whole pixels before the perspective: within one pixel of the span.
        EXPECT_NEAR(Span, Drawn.Box.width() - 1, 1);
        EXPECT_NEAR(Span, Drawn.Box.height() - 1, 1);
        EXPECT_NEAR(Row.Center.x(), Drawn.Box.center().x(), 1);
        EXPECT_NEAR(Row.Center.y(), Drawn.Box.center().y(), 1);
        // Lines leave out their end point: the last node's pixel, in the bottom line and the
        // right column of the outline, is its only gap.
        EXPECT_EQ(2, Drawn.GapsInOutline);
    } else {
        // Drawn as far as the picture reaches, clipped at both sides.
        EXPECT_EQ(0, Drawn.Box.left());
        EXPECT_EQ(Row.Buffer.width() - 1, Drawn.Box.right());
    }

    // The logo keeps its place at the paint box's bottom-right corner.
    Click(Form->PaintBox1);
    Form->PaintBox1->repaint();
    const TPicture Logo = PictureFromImage(LoadLogoImage());
    const int LogoLeft = Form->PaintBox1->width() - Logo.Width - LogoMargin;
    const int LogoTop = Form->PaintBox1->height() - Logo.Height - LogoMargin;
    for (const QPoint Corner : {QPoint(0, 0), QPoint(Logo.Width - 1, Logo.Height - 1)}) {
        EXPECT_EQ(Logo.At(Corner.x(), Corner.y()) & 0xFFFFFFu,
                  ColorAt(LogoLeft + Corner.x(), LogoTop + Corner.y()));
    }

    // The paint box shows the whole buffer.
    const QImage& Shown = Form->PaintBox1->ShownFrame();
    ASSERT_EQ(Row.Buffer, Shown.size());
    for (const int Y : {0, Row.Center.y(), Row.Buffer.height() - 1}) {
        for (int X = 0; X < Row.Buffer.width(); ++X) {
            ASSERT_EQ(static_cast<QRgb>(FrameBuffer->GetRaw(X, Y)) & 0xFFFFFFu,
                      Shown.pixel(X, Y) & 0xFFFFFFu)
                << X << ", " << Y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtremeSizesTest, testing::ValuesIn(SizeRows), TNameOfRow());

// ---- the core's buffers at sizes the window never gives them ----

struct TCoreSizeRow {
    std::int32_t W, H;          // asked
    std::int32_t Width, Height; // made
    TScreenCenter Center;
};

const std::vector<TCoreSizeRow> CoreSizeRows{
    {0, 0, 0, 0, {0, 0}},  {1, 1, 0, 1, {0, 0}},       {3, 5, 0, 5, {0, 2}},
    {4, 1, 4, 1, {2, 0}},  {7, 3, 4, 3, {2, 1}},       {-5, -7, 0, 0, {0, 0}},
    {8, -3, 8, 0, {4, 0}}, {INT_MIN, 9, 0, 9, {0, 4}}, {-1, INT_MIN, 0, 0, {0, 0}},
};

// Takes note of what a buffer presents.
class TPresentRecorder : public TPresentTarget {
public:
    void Present(const BMFast& Source, std::int32_t, std::int32_t) override {
        Sizes.emplace_back(Source.Width, Source.Height);
    }
    std::vector<QSize> Sizes;
};

// Draws with the core's own operations: what the window does, without the window.
class TCoreHost : public TDriverHost {
public:
    void ClearFrame() override { weft::ClearFrame(); }
    void DrawFrame(TColor Color) override {
        RenderMesh(Color);
        if (FrameBuffer) {
            FrameBuffer->CopyTo(Shown, 0, 0);
        }
    }
    void ShowTickText(const std::string&) override {}
    void ShowBalanceText(const std::string& Text) override { Balance = Text; }
    void SetAvailable(TCommand, bool) override {}

    TPresentRecorder Shown;
    std::string Balance;
};

class CoreExtremeSizesTest : public testing::TestWithParam<TCoreSizeRow> {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

void PrintTo(const TCoreSizeRow& Row, std::ostream* Out) {
    *Out << Row.W << " x " << Row.H;
}

// Every drawing operation on such buffers writes inside them or nowhere (the sanitizers
// watch the memory), and a cloth built and run at such a size runs without an error.
TEST_P(CoreExtremeSizesTest, BuffersDrawingAndRunsStaySound) {
    const TCoreSizeRow& Row = GetParam();
    // A cloth of the usual size, drawn at the odd one.
    CreateFrameBuffers(441, 329);
    TCoreHost Host;
    StartCommand(Host);
    KnockCommand(Host);
    TimerTick(Host);
    TimerTick(Host);

    CreateFrameBuffers(Row.W, Row.H);
    ASSERT_TRUE(FrameBuffer && DepthBuffer);
    EXPECT_EQ(QSize(Row.Width, Row.Height), QSize(FrameBuffer->Width, FrameBuffer->Height));
    EXPECT_EQ(QSize(Row.Width, Row.Height), QSize(DepthBuffer->Width, DepthBuffer->Height));
    EXPECT_EQ(4 * Row.Width * Row.Height, FrameBuffer->Size);
    EXPECT_EQ(Row.Center.X, ScreenCenter.X);
    EXPECT_EQ(Row.Center.Y, ScreenCenter.Y);

    ShowNormals = true;
    TickCount = 10; // trails too
    ClearFrame();
    RenderMesh(0xFFFFFF);
    for (const auto& [X1, Y1, X2, Y2] :
         {std::array{-5, -5, 5, 5}, std::array{0, 0, 0, 0}, std::array{INT_MIN, 0, INT_MAX, 0},
          std::array{Row.Width, Row.Height, -1, -1}}) {
        Line2D(*FrameBuffer, X1, Y1, X2, Y2, 0xFFFFFF);
        Line3D(X1, X2, Y1, Y2, 0, 0, 0xFFFFFF);
        PlotDepth(X1, Y1, 0, 0xFFFFFF);
    }
    TPresentRecorder Shown;
    FrameBuffer->CopyTo(Shown, 0, 0);
    EXPECT_EQ(std::vector<QSize>{QSize(Row.Width, Row.Height)}, Shown.Sizes);

    // A run begun at this size: the spacing comes out as 0 and the view box is a point or a
    // line, so the knocked cloth soon halts; nothing fails on the way.
    Host.Shown.Sizes.clear();
    StartCommand(Host);
    KnockCommand(Host);
    for (int I = 0; I < 5; ++I) {
        ASSERT_NO_THROW(TimerTick(Host)) << "tick " << I;
    }
    EXPECT_EQ(0.0, NodeParams.RestLength);
    EXPECT_EQ(0u, Host.Balance.rfind("balance:", 0));
    for (const QSize& Size : Host.Shown.Sizes) {
        EXPECT_EQ(QSize(Row.Width, Row.Height), Size);
    }
}

// "3x5", "m5xm7" for -5 x -7.
std::string SizeName(const testing::TestParamInfo<TCoreSizeRow>& Info) {
    return NumberName(Info.param.W) + "x" + NumberName(Info.param.H);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoreExtremeSizesTest, testing::ValuesIn(CoreSizeRows), SizeName);

} // namespace
} // namespace weft
