#include "raster/DepthLines.h"
#include "LitPixels.h"
#include "ReferenceLines.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace weft {
namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr TColor White = 0xFFFFFF;

// A 16 x 12 frame, black, with every depth cleared as at the start of a frame.
class DepthLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        CreateFrameBuffers(16, 12);
        DepthBuffer->FillRaw(0, 0, 15, 11, DepthClearValue);
    }
    void TearDown() override { ResetCoreState(); }
};

TEST_F(DepthLinesTest, PlotDrawsAtEqualDepthAndNotBehind) {
    DepthBuffer->SetRaw(3, 4, 50);
    PlotDepth(3, 4, 49, White);
    EXPECT_EQ(FrameBuffer->GetRaw(3, 4), 0);
    EXPECT_EQ(DepthBuffer->GetRaw(3, 4), 50);
    PlotDepth(3, 4, 50, 0x0000FF);
    EXPECT_EQ(FrameBuffer->GetRaw(3, 4), 0x00FF0000);
    EXPECT_EQ(DepthBuffer->GetRaw(3, 4), 50);
    PlotDepth(3, 4, 51, White);
    EXPECT_EQ(DepthBuffer->GetRaw(3, 4), 51);
}

TEST_F(DepthLinesTest, ClearedDepthLetsEverythingFromItsValueOn) {
    PlotDepth(0, 0, DepthClearValue, White);
    PlotDepth(1, 0, DepthClearValue - 1, White);
    EXPECT_EQ(LitPixels(), (TPixels{{0, 0}}));
}

TEST_F(DepthLinesTest, PlotOutsideDrawsNothing) {
    // Just beyond the right edge GetRaw reads the line above; the point is still dropped.
    PlotDepth(16, 5, 0, White);
    PlotDepth(-1, 5, 0, White);
    PlotDepth(0, 12, 0, White);
    PlotDepth(Int32Min, Int32Max, 0, White);
    EXPECT_TRUE(LitPixels().empty());
    EXPECT_EQ(DepthBuffer->GetRaw(0, 4), DepthClearValue);
}

TEST_F(DepthLinesTest, DepthTestedDrawingNeedsBothBuffers) {
    // Whichever buffer is missing, the other keeps what it held; the pen still moves.
    for (const bool KeepFrame : {true, false}) {
        CreateFrameBuffers(16, 12);
        DepthBuffer->FillRaw(0, 0, 15, 11, DepthClearValue);
        (KeepFrame ? DepthBuffer : FrameBuffer).reset();
        const BMFast* Kept = KeepFrame ? FrameBuffer.get() : DepthBuffer.get();
        PlotDepth(1, 1, 0, White);
        Line3D(0, 5, 0, 5, 0, 0, White);        // a short line
        Line3D(-5000, 5000, 3, 3, 0, 0, White); // a long one
        PenPos = {2, 2, 0};
        LineTo3D({9, 4, 0}, White);
        EXPECT_EQ(PenPos, (TScreenPoint{9, 4, 0}));
        for (std::int32_t Y = 0; Y < 12; ++Y) {
            for (std::int32_t X = 0; X < 16; ++X) {
                ASSERT_EQ(Kept->GetRaw(X, Y), KeepFrame ? 0 : DepthClearValue)
                    << (KeepFrame ? "frame " : "depth ") << X << "," << Y;
            }
        }
    }
}

struct TLineCase {
    const char* Name;
    std::int32_t X1, Y1, X2, Y2;
    TPixels Expected;
};

const TLineCase LineCases[] = {
    {"equal ends draw nothing", 4, 4, 4, 4, {}},
    {"end point left out", 0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
    {"Round(0.5) = 0", 0, 0, 1, 2, {{0, 0}, {0, 1}}},
    // 3 * (5/6 held as a double) lies just above 2.5 with a 64-bit significand.
    {"(0,0)-(5,6)", 0, 0, 5, 6, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 5}}},
    {"leftward", 3, 2, 0, 2, {{3, 2}, {2, 2}, {1, 2}}},
    {"upward steep", 2, 5, 1, 1, {{2, 5}, {2, 4}, {2, 3}, {1, 2}}},
    {"clipped at the edge", 14, 0, 18, 0, {{14, 0}, {15, 0}}},
};

TEST_F(DepthLinesTest, PlainLinesPlotTheirSteps) {
    for (const TLineCase& C : LineCases) {
        FrameBuffer->FillRect(0, 0, 15, 11, 0);
        Line2D(*FrameBuffer, C.X1, C.Y1, C.X2, C.Y2, White);
        EXPECT_EQ(LitPixels(), C.Expected) << C.Name;
    }
}

TEST_F(DepthLinesTest, DepthLinesPlotTheSameSteps) {
    for (const TLineCase& C : LineCases) {
        FrameBuffer->FillRect(0, 0, 15, 11, 0);
        DepthBuffer->FillRaw(0, 0, 15, 11, DepthClearValue);
        Line3D(C.X1, C.X2, C.Y1, C.Y2, 7, 7, White);
        EXPECT_EQ(LitPixels(), C.Expected) << C.Name;
        for (const auto& [X, Y] : C.Expected) {
            EXPECT_EQ(DepthBuffer->GetRaw(X, Y), 7) << C.Name;
        }
    }
}

TEST_F(DepthLinesTest, DepthStepsCountAsMuchAsScreenSteps) {
    // N = 10: pixel (0, 0) is plotted ten times with depths 0 to 9.
    Line3D(0, 0, 0, 0, 0, 10, White);
    EXPECT_EQ(LitPixels(), (TPixels{{0, 0}}));
    EXPECT_EQ(DepthBuffer->GetRaw(0, 0), 9);
    // X moves by 0.2 a step: steps 0-2 round to 0, 3-7 to 1, 8-9 to 2.
    Line3D(0, 2, 3, 3, 0, 10, White);
    EXPECT_EQ(LitPixels(), (TPixels{{0, 0}, {0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(DepthBuffer->GetRaw(0, 3), 2);
    EXPECT_EQ(DepthBuffer->GetRaw(1, 3), 7);
    EXPECT_EQ(DepthBuffer->GetRaw(2, 3), 9);
}

TEST_F(DepthLinesTest, DepthLineHidesBehindNearerAndDrawsOverFarther) {
    Line3D(0, 8, 2, 2, 5, 5, 0x0000FF);
    Line3D(4, 4, 0, 8, 3, 3, 0x00FF00); // farther: hidden where it crosses
    Line3D(6, 6, 0, 8, 5, 5, 0xFF0000); // equal: drawn over
    EXPECT_EQ(FrameBuffer->GetRaw(4, 2), 0x00FF0000);
    EXPECT_EQ(FrameBuffer->GetRaw(4, 3), 0x0000FF00);
    EXPECT_EQ(FrameBuffer->GetRaw(6, 2), 0x000000FF);
}

TEST_F(DepthLinesTest, LineToMovesThePenEvenWhenNothingIsDrawn) {
    PenPos = {2, 2, 0};
    LineTo3D({2, 2, 0}, White);
    EXPECT_TRUE(LitPixels().empty());
    EXPECT_EQ(PenPos, (TScreenPoint{2, 2, 0}));
    LineTo3D({5, 2, 1}, White);
    EXPECT_EQ(LitPixels(), (TPixels{{2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(PenPos, (TScreenPoint{5, 2, 1}));
    LineTo3D({-50, -50, 1}, White);
    LineTo3D({-60, -40, 1}, White);
    EXPECT_EQ(PenPos, (TScreenPoint{-60, -40, 1}));
}

TEST_F(DepthLinesTest, PlainLineOverwritesWhateverTheDepthAndKeepsDepths) {
    Line3D(0, 10, 4, 4, 1000, 1000, 0x0000FF);
    std::vector<std::int32_t> Depths;
    for (std::int32_t X = 0; X < 16; ++X) {
        Depths.push_back(DepthBuffer->GetRaw(X, 4));
    }
    Line2D(*FrameBuffer, 0, 4, 10, 4, 0x00FF00);
    for (std::int32_t X = 0; X < 16; ++X) {
        EXPECT_EQ(FrameBuffer->GetRaw(X, 4), X < 10 ? 0x0000FF00 : 0) << X;
        EXPECT_EQ(DepthBuffer->GetRaw(X, 4), Depths[static_cast<std::size_t>(X)]) << X;
    }
}

TEST_F(DepthLinesTest, DifferencesWrapIn32Bits) {
    // From -2^31 to 2^31 - 1 is a difference of -1 in 32 bits: one step, off the picture.
    Line2D(*FrameBuffer, Int32Min, 3, Int32Max, 3, White);
    // From -2^30 to 2^30 is a difference of -2^31: the line runs left from -2^30 and wraps
    // round to 2^30 + 1 without passing the picture.
    Line2D(*FrameBuffer, -(1 << 30), 4, 1 << 30, 4, White);
    EXPECT_TRUE(LitPixels().empty());
    // Depths from near INT32_MAX step over the wrap; the nearest stays.
    Line3D(5, 5, 3, 3, Int32Max - 10, Int32Min + 10, White);
    EXPECT_EQ(DepthBuffer->GetRaw(5, 3), Int32Max);
}

TEST_F(DepthLinesTest, HugeLinesFinishWithTheirPixels) {
    // Two billion steps, almost all off the picture.
    constexpr std::int32_t Far = 1 << 30;
    Line2D(*FrameBuffer, -Far, 3, Far - 1, 3, White);
    TPixels Row;
    for (std::int32_t X = 0; X < 16; ++X) {
        Row.insert({X, 3});
    }
    EXPECT_EQ(LitPixels(), Row);
    Line3D(Far - 1, -Far, 6, 6, 0, 0, White);
    EXPECT_EQ(FrameBuffer->GetRaw(15, 6), 0x00FFFFFF);
    EXPECT_EQ(FrameBuffer->GetRaw(0, 6), 0x00FFFFFF);
    // Two billion steps on one pixel: it ends with the nearest depth, that of the last step.
    Line3D(9, 9, 9, 9, -Far, Far - 1, White);
    EXPECT_EQ(DepthBuffer->GetRaw(9, 9), Far - 2);
}

// A line drawn twice, once running every step and once only the steps that can reach the
// buffers, onto the same starting picture: both buffers must come out byte for byte the same.
struct TLine3DArgs {
    std::int32_t X1, X2, Y1, Y2, Z1, Z2;
};

std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> Snapshot() {
    std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> S;
    for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            S.first.push_back(FrameBuffer->GetRaw(X, Y));
            S.second.push_back(DepthBuffer->GetRaw(X, Y));
        }
    }
    return S;
}

void PaintStartingPicture() {
    // Depths that vary from pixel to pixel, so that the depth test passes some steps only.
    for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            FrameBuffer->SetRaw(X, Y, 0);
            DepthBuffer->SetRaw(X, Y, ((X * 7 + Y * 13) % 23 - 11) * 40);
        }
    }
}

void ExpectSameBothWays(const TLine3DArgs& L) {
    const auto [X1, X2, Y1, Y2, Z1, Z2] = L;
    PaintStartingPicture();
    ReferenceLine3D(X1, X2, Y1, Y2, Z1, Z2, 0x123456);
    const auto Every = Snapshot();
    PaintStartingPicture();
    Line3DInsideSteps(X1, X2, Y1, Y2, Z1, Z2, 0x123456);
    EXPECT_EQ(Snapshot(), Every) << X1 << " " << X2 << " " << Y1 << " " << Y2 << " " << Z1 << " "
                                 << Z2;

    PaintStartingPicture();
    ReferenceLine2D(*FrameBuffer, X1, Y1, X2, Y2, 0x654321);
    const auto Every2D = Snapshot();
    PaintStartingPicture();
    Line2DInsideSteps(*FrameBuffer, X1, Y1, X2, Y2, 0x654321);
    EXPECT_EQ(Snapshot(), Every2D) << "plain line " << X1 << " " << X2 << " " << Y1 << " " << Y2;
}

const TLine3DArgs EdgeLines[] = {
    {0, 5, 0, 6, 0, 0},               // short, inside
    {-1000, 1000, -700, 800, 0, 300}, // through the picture from far outside
    {8, 500000, 5, -300000, -200, 200},
    {-500000, 20, 11, 11, 0, 0},                         // along the bottom row, ends inside
    {15, 15, -600000, 600000, 5, -5},                    // down the last column
    {16, -1, 12, -1, 0, 0},                              // just outside corner to corner
    {100, 200, 100, 300, -50, 50},                       // all outside
    {3, 4, 3, 3, -400000, 400000},                       // depth dominates, two pixels
    {7, 7, 2, 2, 400000, -400000},                       // depth dominates, falling
    {2, 9, 1, 10, 0, 900000},                            // depth dominates across pixels
    {5, 5, 3, 3, Int32Max - 10, Int32Min + 10},          // depths wrap
    {Int32Max - 3, Int32Min + 12, 4, 4, 0, 0},           // columns wrap onto the picture
    {Int32Min + 5, Int32Max - 5, 2, 9, 0, 0},            // difference wraps to -11
    {4, 4 + 1000000, 6, 6 - 999999, Int32Max, Int32Min}, // everything at once
    {-3000000, 3000000, 13, -2, 0, 0},
    {0, 15, -2000000, 2000000, 0, 0},
    {-8, 23, 17, -6, 100, -100},
};

TEST_F(DepthLinesTest, LongLinesRunOnlyTheirStepsInsideWithTheSamePixels) {
    for (const TLine3DArgs& L : EdgeLines) {
        ExpectSameBothWays(L);
    }
}

TEST_F(DepthLinesTest, RandomLinesRunOnlyTheirStepsInsideWithTheSamePixels) {
    std::mt19937 Random(20240611);
    auto Pick = [&](std::int32_t Spread) {
        return std::uniform_int_distribution<std::int32_t>(-Spread, Spread)(Random);
    };
    const std::int32_t Spreads[] = {20, 300, 20000};
    for (int I = 0; I < 300; ++I) {
        const std::int32_t S = Spreads[I % 3];
        const std::int32_t D = Spreads[(I / 3) % 3];
        ExpectSameBothWays({Pick(S) + 8, Pick(S) + 8, Pick(S) + 6, Pick(S) + 6, Pick(D), Pick(D)});
    }
}

// Short lines run in integers, with the bounds tested once a line where both ends are on the
// picture. Many lines are drawn one over another, once that way and once by the reference
// walk (every step rounded with a 64-bit significand), each onto its own pair of buffers
// painted alike: both pairs must come out byte for byte the same.
class ShortLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        CreateFrameBuffers(Width, Height);
        OtherFrame = std::make_unique<BMFast>();
        OtherDepth = std::make_unique<BMFast>();
        OtherFrame->Setup(Width, Height, 4);
        OtherDepth->Setup(Width, Height, 4);
        PaintBoth();
    }
    void TearDown() override { ResetCoreState(); }

    void PaintBoth() {
        PaintStartingPicture();
        SwapPairs();
        PaintStartingPicture();
        SwapPairs();
    }
    void SwapPairs() {
        std::swap(FrameBuffer, OtherFrame);
        std::swap(DepthBuffer, OtherDepth);
    }
    static std::vector<std::uint8_t> Bytes(const BMFast& B) {
        return {B.Pixels, B.Pixels + B.Size};
    }
    void ExpectPairsEqual(const char* What) {
        EXPECT_EQ(Bytes(*FrameBuffer), Bytes(*OtherFrame)) << What;
        EXPECT_EQ(Bytes(*DepthBuffer), Bytes(*OtherDepth)) << What;
    }
    void Both3D(const TLine3DArgs& L, TColor Color) {
        const auto [X1, X2, Y1, Y2, Z1, Z2] = L;
        Line3D(X1, X2, Y1, Y2, Z1, Z2, Color);
        SwapPairs();
        ReferenceLine3D(X1, X2, Y1, Y2, Z1, Z2, Color);
        SwapPairs();
    }
    void Both2D(const TLine3DArgs& L, TColor Color) {
        const auto [X1, X2, Y1, Y2, Z1, Z2] = L;
        Line2D(*FrameBuffer, X1, Y1, X2, Y2, Color);
        SwapPairs();
        ReferenceLine2D(*FrameBuffer, X1, Y1, X2, Y2, Color);
        SwapPairs();
    }

    static constexpr std::int32_t Width = 64; // the buffers are 64 x 48
    static constexpr std::int32_t Height = 48;
    std::unique_ptr<BMFast> OtherFrame;
    std::unique_ptr<BMFast> OtherDepth;
};

TEST_F(ShortLinesTest, RandomLinesOverOneAnotherLandAsTheReferenceWalk) {
    std::mt19937 Random(20240612);
    const auto Pick = [&](std::int32_t Low, std::int32_t High) {
        return std::uniform_int_distribution<std::int32_t>(Low, High)(Random);
    };
    // Ends on the picture, ends off it, depth differences smaller and larger than the screen
    // ones, and the halves and quarters that tie.
    const struct {
        const char* Name;
        std::int32_t Low, High, DepthSpread;
    } Kinds[] = {{"inside", 0, 47, 20},
                 {"inside, depth dominates", 0, 47, 400},
                 {"across the edges", -40, 100, 30},
                 {"far outside", -2000, 2000, 50},
                 {"short", 10, 14, 3}};
    for (const auto& Kind : Kinds) {
        for (int I = 0; I < 3000; ++I) {
            const TLine3DArgs L{Pick(Kind.Low, Kind.High),
                                Pick(Kind.Low, Kind.High),
                                Pick(Kind.Low, Kind.High),
                                Pick(Kind.Low, Kind.High),
                                Pick(-Kind.DepthSpread, Kind.DepthSpread),
                                Pick(-Kind.DepthSpread, Kind.DepthSpread)};
            const auto Color = static_cast<TColor>(Random());
            if (I % 4 == 3) {
                Both2D(L, Color);
            } else {
                Both3D(L, Color);
            }
        }
        ExpectPairsEqual(Kind.Name);
    }
}

TEST_F(ShortLinesTest, EdgeLinesLandAsTheReferenceWalk) {
    const TLine3DArgs Lines[] = {
        {0, 63, 0, 47, 0, 0},                       // corner to corner, both ends on it
        {63, 0, 47, 0, -5, 5},                      // back again
        {0, 10, 5, 5, 0, 0},                        // along a row: X moves every step
        {7, 7, 0, 47, 3, 3},                        // down a column: Y every step
        {20, 21, 20, 21, -2000, 2000},              // depth every step, two pixels
        {5, 15, 9, 4, 0, 0},                        // half steps: ties on odd steps
        {-1, 64, 10, 20, 0, 0},                     // both ends just off the sides
        {64, 64, 0, 47, 0, 0},                      // a column just off the right edge
        {0, 63, -1, -1, 0, 0},                      // a row just above the top
        {Int32Max - 5, Int32Min + 20, 3, 3, 0, 0},  // columns wrap, but not onto it
        {10, 12, 4, 4, Int32Max - 1, Int32Min + 1}, // depths wrap
        {30, 30 + 2047, 40, 40 - 1000, 0, 2047},    // the longest short line
        {30, 30 + 2048, 40, 40 - 1000, 0, 0},       // and the shortest that is not
        {-2047, 0, 0, 20, 0, 0},                    // ending on the left edge
    };
    for (const TLine3DArgs& L : Lines) {
        Both3D(L, 0x123456);
        Both2D(L, 0x654321);
        ExpectPairsEqual("edge lines");
    }
}

TEST_F(ShortLinesTest, LinesMarkWhatTheyWrite) {
    // The next whole clear restores only the area the buffer was told of; every pixel a line
    // changes must lie inside it.
    std::mt19937 Random(7);
    const auto Pick = [&] { return std::uniform_int_distribution<std::int32_t>(-30, 90)(Random); };
    for (int I = 0; I < 500; ++I) {
        FrameBuffer->FillRect(0, 0, Width - 1, Height - 1, 0);
        DepthBuffer->FillRaw(0, 0, Width - 1, Height - 1, DepthClearValue);
        const auto Frame = Bytes(*FrameBuffer);
        const auto Depth = Bytes(*DepthBuffer);
        if (I % 2 == 0) {
            Line3D(Pick(), Pick(), Pick(), Pick(), 0, Pick(), 0xFFFFFF);
        } else {
            Line2D(*FrameBuffer, Pick(), Pick(), Pick(), Pick(), 0xFFFFFF);
        }
        for (const BMFast* B : {FrameBuffer.get(), DepthBuffer.get()}) {
            const auto& Before = B == FrameBuffer.get() ? Frame : Depth;
            const TPixelRegion& Area = B->WrittenArea();
            for (std::int32_t Y = 0; Y < Height; ++Y) {
                for (std::int32_t X = 0; X < Width; ++X) {
                    const auto O = static_cast<std::size_t>(B->Offset(X, Y));
                    const bool Changed = std::memcmp(&Before[O], B->Pixels + O, 4) != 0;
                    const bool Marked = Area.Covers(X, Y);
                    ASSERT_TRUE(!Changed || Marked) << "line " << I << " pixel " << X << "," << Y;
                }
            }
        }
    }
}

} // namespace
} // namespace weft
