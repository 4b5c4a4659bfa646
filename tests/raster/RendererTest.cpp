#include "raster/Renderer.h"
#include "LitPixels.h"
#include "MeshNodes.h"
#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/MathError.h"
#include "raster/CoreState.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace weft {
namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0;

// A 40 x 40 frame (centre (20, 20)), the eye 300 away, white lines, no depth cue until a test
// gives the box a depth.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        CreateFrameBuffers(40, 40);
        ViewDistance = 300;
    }
    void TearDown() override { ResetCoreState(); }

    // A Size x Size mesh with its nodes at the given places, row after row.
    static void BuildGrid(std::int32_t Size, const std::vector<TVec3>& Places) {
        GridSize = Size;
        BuildMesh();
        for (int I = 0; I < Size; ++I) {
            for (int J = 0; J < Size; ++J) {
                MeshNodeAt(I, J).Position = Places[static_cast<std::size_t>(I * Size + J)];
            }
        }
    }
};

// The flat 3 x 3 grid at -7, 0, 7 on both axes: nodes at 13, 20, 27 on the screen.
std::vector<TVec3> FlatGrid3() {
    std::vector<TVec3> Places;
    for (int I = 0; I < 3; ++I) {
        for (int J = 0; J < 3; ++J) {
            Places.push_back({-7.0 + 7 * J, -7.0 + 7 * I, 0});
        }
    }
    return Places;
}

TPixels FlatGrid3Lines() {
    TPixels P;
    for (int I = 0; I < 3; ++I) {
        for (int K = 13; K < 27; ++K) {
            P.insert({K, 13 + 7 * I}); // row lines
            P.insert({13 + 7 * I, K}); // column lines
        }
    }
    return P;
}

TEST_F(RendererTest, LinesLeaveOutTheLastNode) {
    BuildGrid(3, FlatGrid3());
    RenderMesh(White);
    TPixels Expected = FlatGrid3Lines();
    // (27, 27) ends the last row line and the last column line and starts neither.
    EXPECT_EQ(Expected.count({27, 27}), 0u);
    EXPECT_EQ(LitPixels(), Expected);
    for (const auto& [X, Y] : Expected) {
        EXPECT_EQ(FrameBuffer->GetRaw(X, Y), Stored(White));
        EXPECT_EQ(DepthBuffer->GetRaw(X, Y), 0);
    }
    EXPECT_EQ(DepthBuffer->GetRaw(27, 27), DepthClearValue);
    EXPECT_EQ(DepthBuffer->GetRaw(0, 0), DepthClearValue);
}

TEST_F(RendererTest, ZeroNormalsPointRightAndStartAtTheNode) {
    BuildGrid(3, FlatGrid3());
    ShowNormals = true;
    RenderMesh(White);
    TPixels Expected = FlatGrid3Lines();
    TPixels Red;
    // The normals of the last column stick out to the right; the others lie under the next
    // row line, which is drawn later at the same depth and wins.
    for (int I = 0; I < 3; ++I) {
        for (int X = 27; X < 37; ++X) {
            Red.insert({X, 13 + 7 * I});
        }
    }
    // The column line of the row below starts on the last node of a row: white again.
    Red.erase({27, 13});
    Red.erase({27, 20});
    Expected.insert(Red.begin(), Red.end());
    EXPECT_EQ(LitPixels(), Expected);
    for (const auto& P : Expected) {
        EXPECT_EQ(FrameBuffer->GetRaw(P.first, P.second),
                  Stored(Red.count(P) != 0 ? NormalColor : White))
            << P.first << "," << P.second;
    }
    EXPECT_EQ(PenPos, (TScreenPoint{27, 27, 0})) << "back on the node after its normal";
}

TEST_F(RendererTest, LinesTakeTheColourOfTheNodeTheyEndAt) {
    // 2 x 2, tilted back: B 30 deep, C 15 deep; the box is 0..45 deep, so D = 67.5.
    BuildGrid(2, {{-10, -10, 0}, {10, -10, 30}, {-10, 10, 15}, {10, 10, 45}});
    BoxMin.Z = 0;
    BoxSize.Z = 45;
    RenderMesh(White);
    const TColor ColourB = BlendColor(White, Black, 30 / 67.5);
    const TColor ColourC = BlendColor(White, Black, 15 / 67.5);
    ASSERT_NE(ColourB, ColourC);
    // A is at (10, 10). The row line A-B starts there in B's colour; the column line A-C,
    // drawn later at the same depth, repaints it in C's colour, not in A's white.
    EXPECT_EQ(FrameBuffer->GetRaw(11, 10), Stored(ColourB));
    EXPECT_EQ(FrameBuffer->GetRaw(10, 10), Stored(ColourC));
    EXPECT_EQ(FrameBuffer->GetRaw(10, 11), Stored(ColourC));
    EXPECT_EQ(DrawColor, White);
}

TEST_F(RendererTest, NearerLinesHideFartherOnes) {
    const struct {
        double LowerRowZ;
        std::int32_t Depth;
    } Cases[] = {{20, 0}, {-20, 20}, {0, 0}};
    for (const auto& C : Cases) {
        // The lower row stands upright through the middle of the upper row's line, which
        // crosses the picture's centre (20, 20).
        BuildGrid(2, {{-10, 0, 0}, {10, 0, 0}, {0, -10, C.LowerRowZ}, {0, 10, C.LowerRowZ}});
        BoxMin.Z = -20;
        BoxSize.Z = 40;
        FrameBuffer->FillRect(0, 0, 39, 39, 0);
        RenderMesh(White);
        TColor Upper = White;
        ProjectPoint({10, 0, 0}, Upper);
        TColor Lower = White;
        ProjectPoint({0, 10, C.LowerRowZ}, Lower);
        EXPECT_EQ(DepthBuffer->GetRaw(20, 20), C.Depth) << C.LowerRowZ;
        EXPECT_EQ(FrameBuffer->GetRaw(20, 20), Stored(C.Depth > 0 ? Lower : Upper)) << C.LowerRowZ;
        if (C.LowerRowZ == 0) {
            EXPECT_EQ(FrameBuffer->GetRaw(20, 20), Stored(Lower)) << "equal depth: later wins";
        }
    }
}

// One node with no neighbours, drawn in white, and a trail of five points
// along row 5 from x = 30 leftward, each 4 pixels older.
class TrailTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        TickCount = 6;
        Halted = false;
        DrawColor = White;
        for (int I = 0; I < TrailLength; ++I) {
            Node.Trail[static_cast<std::size_t>(I)] = {30 - 4 * I, 5, 0,
                                                       static_cast<std::int32_t>(White)};
        }
    }
    TD3Node Node;
};

TEST_F(TrailTest, SegmentsFadeFromNewestToOldest) {
    DrawNode(Node);
    const TColor Shades[] = {0xCCCCCC, 0x999999, 0x666666, 0x333333};
    for (int S = 0; S < 4; ++S) {
        for (int K = 0; K < 4; ++K) {
            EXPECT_EQ(FrameBuffer->GetRaw(30 - 4 * S - K, 5), Stored(Shades[S])) << S << " " << K;
        }
    }
    EXPECT_EQ(FrameBuffer->GetRaw(14, 5), 0) << "the oldest point ends the last segment";
    EXPECT_EQ(DepthBuffer->GetRaw(30, 5), 0) << "trails leave the depth buffer alone";
}

TEST_F(TrailTest, SegmentTakesTheColourOfItsOlderEnd) {
    Node.Trail[0].Color = 0x00FF00;
    Node.Trail[1].Color = 0x0000FF;
    DrawNode(Node);
    EXPECT_EQ(FrameBuffer->GetRaw(30, 5), Stored(BlendColor(0x0000FF, 0, 0.2)));
    EXPECT_EQ(FrameBuffer->GetRaw(26, 5), Stored(0x999999));
}

TEST_F(TrailTest, HiddenEarlyWhileHaltedAndForWaterButAlwaysAdvancing) {
    const struct {
        const char* Name;
        std::int32_t Ticks;
        bool Halted;
        std::int32_t Material;
        bool Drawn;
    } Cases[] = {{"running", 6, false, 1, true},
                 {"five ticks", 5, false, 1, false},
                 {"halted", 100, true, 1, false},
                 {"water", 100, false, MaterialIndex("water") + 1, false},
                 {"angry", 100, false, MaterialIndex("angry") + 1, true}};
    for (const auto& C : Cases) {
        TickCount = C.Ticks;
        Halted = C.Halted;
        Material = C.Material;
        FrameBuffer->FillRect(0, 0, 39, 39, 0);
        TD3Node N = Node;
        N.Position = {3, -4, 2.6};
        DrawNode(N);
        EXPECT_EQ(FrameBuffer->GetRaw(30, 5) != 0, C.Drawn) << C.Name;
        const TTrailPoint Expected[] = {{23, 16, -3, static_cast<std::int32_t>(White)},
                                        Node.Trail[0],
                                        Node.Trail[1],
                                        Node.Trail[2],
                                        Node.Trail[3]};
        for (int I = 0; I < TrailLength; ++I) {
            EXPECT_EQ(N.Trail[static_cast<std::size_t>(I)], Expected[I]) << C.Name << " " << I;
        }
    }
}

TEST_F(TrailTest, TrailRecordsTheShadedColour) {
    BoxMin.Z = -20;
    BoxSize.Z = 40;
    Node.Position = {0, 0, 10};
    DrawNode(Node);
    EXPECT_EQ(Node.Trail[0].Color, 0x808080);
}

TEST(TrailColorTest, FadesAsBlendColorDoes) {
    // The fades come from a table of every channel value: each must be BlendColor's.
    for (int Older = 1; Older < TrailLength; ++Older) {
        EXPECT_EQ(TrailFade(Older), static_cast<double>(static_cast<long double>(Older) / 5));
        for (TColor V = 0; V < 256; ++V) {
            for (const TColor C : {V, V << 8, V << 16, V * 0x010101u, V * 0x01030507u}) {
                ASSERT_EQ(TrailColor(C, Older), BlendColor(C, 0, TrailFade(Older)))
                    << std::hex << C << " " << Older;
            }
        }
    }
}

TEST_F(RendererTest, MeshDrawsAsItsRowsDrawnOneByOne) {
    // DrawMesh takes each upper neighbour's point from the row above instead of projecting it
    // again; drawing the rows one by one with DrawNode projects it. Both must give the same
    // frame, depths and trails, under a depth cue and with normals.
    std::vector<TVec3> Places;
    for (int I = 0; I < 5; ++I) {
        for (int J = 0; J < 5; ++J) {
            Places.push_back({-14.0 + 7 * J + 0.5 * I, -14.0 + 7 * I + 0.3 * J, 3.0 * I - 2.5 * J});
        }
    }
    BuildGrid(5, Places);
    BoxMin.Z = -10;
    BoxSize.Z = 22;
    ShowNormals = true;
    TickCount = 6;
    Halted = false;
    const auto Draw = [](bool WholeMesh) {
        FrameBuffer->FillRect(0, 0, 39, 39, 0);
        DepthBuffer->FillRaw(0, 0, 39, 39, DepthClearValue);
        DrawColor = 0x40C0FF;
        if (WholeMesh) {
            DrawMesh(*Mesh);
        } else {
            for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
                DrawNode(*Row);
            }
        }
        std::vector<std::int32_t> Result;
        for (std::int32_t Y = 0; Y < 40; ++Y) {
            for (std::int32_t X = 0; X < 40; ++X) {
                Result.push_back(FrameBuffer->GetRaw(X, Y));
                Result.push_back(DepthBuffer->GetRaw(X, Y));
            }
        }
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                for (const TTrailPoint& T : N->Trail) {
                    Result.insert(Result.end(), {T.X, T.Y, T.Depth, T.Color});
                }
            }
        }
        return Result;
    };
    // Two frames each way, the second with trails of the first; the same start for both.
    std::vector<std::array<TTrailPoint, TrailLength>> Start;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            Start.push_back(N->Trail);
        }
    }
    const auto Whole = std::vector{Draw(true), Draw(true)};
    std::size_t K = 0;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            N->Trail = Start[K++];
        }
    }
    const auto ByRows = std::vector{Draw(false), Draw(false)};
    EXPECT_EQ(Whole, ByRows);
}

TEST_F(RendererTest, TrailLiesOverEarlierLinesAndUnderTheNodesOwn) {
    BuildGrid(2, {{-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}, {10, 10, 0}});
    TickCount = 6;
    Halted = false;
    // The trail of the lower left node runs along the upper row line (drawn before it) and
    // along its own row line (drawn after it).
    for (int I = 0; I < TrailLength; ++I) {
        MeshNodeAt(1, 0).Trail[static_cast<std::size_t>(I)] = {10 + 4 * I, 10, 0, 0xFFFFFF};
        MeshNodeAt(1, 1).Trail[static_cast<std::size_t>(I)] = {10 + 4 * I, 30, 0, 0xFFFFFF};
    }
    RenderMesh(0x00FF00);
    EXPECT_EQ(FrameBuffer->GetRaw(12, 10), Stored(0xCCCCCC)) << "over the upper row line";
    EXPECT_EQ(FrameBuffer->GetRaw(12, 30), Stored(0x00FF00)) << "under its own row line";
}

TEST_F(RendererTest, NothingWithoutBuffersOrMesh) {
    RenderMesh(White); // no mesh yet
    EXPECT_TRUE(LitPixels().empty());
    EXPECT_EQ(DepthBuffer->GetRaw(0, 0), 0) << "not even the depth clear";
    BuildGrid(3, FlatGrid3());
    ReleaseFrameBuffers();
    ClearFrame();
    RenderMesh(White);
    EXPECT_EQ(MeshNodeAt(0, 0).Trail[0], TTrailPoint{}) << "no node visited";
}

TEST_F(RendererTest, ClearFrameBlanksTheColours) {
    FrameBuffer->FillRaw(0, 0, 39, 39, 0x7F123456);
    ClearFrame();
    for (std::int32_t Y = 0; Y < 40; ++Y) {
        for (std::int32_t X = 0; X < 40; ++X) {
            ASSERT_EQ(FrameBuffer->GetRaw(X, Y), 0x7F000000);
        }
    }
}

TEST_F(RendererTest, FailedProjectionEndsTheFrame) {
    BuildGrid(2, {{-10, -10, 0}, {10, -10, -300}, {-10, 10, 0}, {10, 10, 0}});
    EXPECT_THROW(RenderMesh(White), EZeroDivide);
    EXPECT_EQ(MeshNodeAt(0, 0).Trail[0].X, 10) << "the node before it was drawn";
    EXPECT_EQ(MeshNodeAt(1, 0).Trail[0], TTrailPoint{}) << "the rows after it were not";
}

// A node whose projection fails ends the frame where it stands: the nodes before it in its
// row are drawn and so is its own trail, which comes first; nothing after it is.
TEST_F(RendererTest, FailedProjectionInARowEndsItAfterThatNodesTrail) {
    BuildGrid(2, {{-10, -10, 0}, {10, -10, -300}, {-10, 10, 0}, {10, 10, 0}});
    TickCount = 6;
    Halted = false;
    Material = 0;
    TD3Node& Failing = MeshNodeAt(0, 1);
    for (int I = 0; I < TrailLength; ++I) {
        Failing.Trail[static_cast<std::size_t>(I)] = {30 - 4 * I, 35, 0,
                                                      static_cast<std::int32_t>(White)};
    }
    const auto Trail = Failing.Trail;
    EXPECT_THROW(RenderMesh(White), EZeroDivide);
    TPixels Expected;
    for (int X = 15; X <= 30; ++X) {
        Expected.insert({X, 35});
    }
    EXPECT_EQ(LitPixels(), Expected) << "the failing node's trail, and nothing else";
    EXPECT_EQ(MeshNodeAt(0, 0).Trail[0].X, 10) << "the node before it was drawn";
    EXPECT_EQ(Failing.Trail, Trail) << "the failing node's trail did not advance";
}

TEST(FrameBuffersTest, BuffersFollowThePaintBox) {
    ResetCoreState();
    CreateFrameBuffers(441, 329);
    ASSERT_TRUE(FrameBuffer && DepthBuffer);
    EXPECT_EQ(FrameBuffer->Width, 440);
    EXPECT_EQ(FrameBuffer->Height, 329);
    EXPECT_EQ(DepthBuffer->Width, 440);
    EXPECT_EQ(DepthBuffer->Height, 329);
    EXPECT_EQ(FrameBuffer->BytesPerPixel, 4);
    EXPECT_EQ(ScreenCenter.X, 220);
    EXPECT_EQ(ScreenCenter.Y, 164);

    CreateFrameBuffers(453, 101);
    EXPECT_EQ(FrameBuffer->Width, 452);
    EXPECT_EQ(ScreenCenter.X, 226);
    EXPECT_EQ(ScreenCenter.Y, 50);

    EXPECT_THROW(CreateFrameBuffers(100000, 100000), std::bad_alloc);
    EXPECT_FALSE(FrameBuffer);
    EXPECT_FALSE(DepthBuffer);
    EXPECT_EQ(ScreenCenter.X, 226) << "kept from the last buffers made";
    ClearFrame();
    ResetCoreState();
    EXPECT_FALSE(FrameBuffer);
    EXPECT_EQ(ScreenCenter.X, 0);
}

TEST(CoreStateTest, ResetPutsPenAndDrawColourBack) {
    PenPos = {1, 2, 3};
    DrawColor = 0x123456;
    ResetCoreState();
    EXPECT_EQ(PenPos, TScreenPoint{});
    EXPECT_EQ(DrawColor, 0u);
    EXPECT_EQ(Mesh, nullptr);
}

} // namespace
} // namespace weft
