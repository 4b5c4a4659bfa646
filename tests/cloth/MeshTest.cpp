#include "ClothFixture.h"

#include "cloth/Settings.h"

#include <string>
#include <utility>

namespace weft {
namespace {

// The neighbours a node of a 16 x 16 grid must have, as (row, column) offsets.
struct TNeighbourCase {
    int I, J;
    bool Left, Right, Up, Down, UpLeft, DownRight, UpRight, DownLeft;
};

void PrintTo(const TNeighbourCase& C, std::ostream* Out) {
    *Out << "row " << C.I << ", column " << C.J << "; neighbours:";
    const std::pair<bool, const char*> Links[] = {
        {C.Left, "left"},        {C.Right, "right"},       {C.Up, "up"},
        {C.Down, "down"},        {C.UpLeft, "up-left"},    {C.DownRight, "down-right"},
        {C.UpRight, "up-right"}, {C.DownLeft, "down-left"}};
    for (const auto& [Present, Name] : Links) {
        if (Present) {
            *Out << ' ' << Name;
        }
    }
}

// Corner_0_0, Edge_0_5, Inside_7_9: where the node lies in the 16 x 16 grid, and its row and
// column.
std::string PlaceName(const ::testing::TestParamInfo<TNeighbourCase>& Info) {
    const int Edges =
        (Info.param.I == 0 || Info.param.I == 15) + (Info.param.J == 0 || Info.param.J == 15);
    const char* Place = Edges == 2 ? "Corner" : Edges == 1 ? "Edge" : "Inside";
    return std::string(Place) + "_" + NumberName(Info.param.I) + "_" + NumberName(Info.param.J);
}

class MeshLinks : public ClothTest, public ::testing::WithParamInterface<TNeighbourCase> {};

TEST_P(MeshLinks, EachNodeHasExactlyTheNeighboursInsideTheGrid) {
    BuildAt(220, 164); // rest length 10
    const TNeighbourCase& C = GetParam();
    TD3Node& N = At(C.I, C.J);
    auto Expect = [&](bool Present, TD3Node* Link, int DI, int DJ) {
        if (Present) {
            ASSERT_NE(nullptr, Link);
            EXPECT_EQ(&At(C.I + DI, C.J + DJ), Link);
        } else {
            EXPECT_EQ(nullptr, Link);
        }
    };
    Expect(C.Left, N.Left(), 0, -1);
    Expect(C.Right, N.Right(), 0, 1);
    Expect(C.Up, N.Up(), -1, 0);
    Expect(C.Down, N.Down(), 1, 0);
    Expect(C.UpLeft, N.UpLeft(), -1, -1);
    Expect(C.DownRight, N.DownRight(), 1, 1);
    Expect(C.UpRight, N.UpRight(), -1, 1);
    Expect(C.DownLeft, N.DownLeft(), 1, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MeshLinks,
    ::testing::Values(TNeighbourCase{0, 0, false, true, false, true, false, true, false, false},
                      TNeighbourCase{15, 15, true, false, true, false, true, false, false, false},
                      TNeighbourCase{0, 15, true, false, false, true, false, false, false, true},
                      TNeighbourCase{15, 0, false, true, true, false, false, false, true, false},
                      TNeighbourCase{0, 5, true, true, false, true, false, true, false, true},
                      TNeighbourCase{7, 0, false, true, true, true, false, true, true, false},
                      TNeighbourCase{7, 9, true, true, true, true, true, true, true, true}),
    PlaceName);

TEST_F(ClothTest, BuildPlacesTheGridFlatAtItsRestLength) {
    BuildAt(220, 164);
    EXPECT_EQ(256, MeshNodeCount());
    for (int I = 0; I < 16; ++I) {
        for (int J = 0; J < 16; ++J) {
            const TD3Node& N = At(I, J);
            EXPECT_EQ((TVec3{10.0 * J, 10.0 * I, 0}), N.Position);
            EXPECT_EQ(TVec3{}, N.Velocity);
            EXPECT_EQ(TVec3{}, N.Normal);
            EXPECT_EQ(0.3, N.Mass);
            EXPECT_EQ(10.0, N.Params.RestLength);
            for (const TTrailPoint& T : N.Trail) {
                EXPECT_EQ(TTrailPoint{}, T);
            }
        }
    }
    EXPECT_EQ((TVec3{150, 150, 0}), At(15, 15).Position);
}

TEST_F(ClothTest, LinksAreMutual) {
    ApplyPreset(MaterialIndex("water")); // 28 x 28
    BuildAt(220, 164);
    EXPECT_EQ(784, MeshNodeCount());
    EXPECT_EQ(27 * 9.0, At(27, 27).Position.X);
    int Counts[9] = {};
    for (TD3Node* N : Nodes()) {
        int Neighbours = 0;
        for (TLinkKind Kind : AllLinkKinds) {
            if (TD3Node* B = N->Link(Kind).B) {
                EXPECT_EQ(N, B->Link(Kind).A);
                ++Neighbours;
            }
            if (TD3Node* A = N->Link(Kind).A) {
                EXPECT_EQ(N, A->Link(Kind).B);
                ++Neighbours;
            }
        }
        ++Counts[Neighbours];
    }
    EXPECT_EQ(4, Counts[3]);       // corners
    EXPECT_EQ(4 * 26, Counts[5]);  // other edge nodes
    EXPECT_EQ(26 * 26, Counts[8]); // inner nodes
}

TEST_F(ClothTest, ASecondBuildIsAWholeNewMesh) {
    BuildAt(220, 164);
    TD3Node* First = Mesh;
    At(3, 3).Velocity = {5, 5, 5};
    At(3, 3).Position = {-1, -1, -1};
    ApplyPreset(0);
    BuildMesh();
    EXPECT_EQ(17 * 17, MeshNodeCount());
    EXPECT_EQ(TVec3{}, At(3, 3).Velocity);
    EXPECT_EQ((TVec3{30, 30, 0}), At(3, 3).Position);
    (void)First; // released: never touched again
}

TEST_F(ClothTest, RestLengthFollowsTheFrameHeightOfTheBuild) {
    BuildAt(220, 88); // 5.5 -> 6
    EXPECT_EQ(6.0, Mesh->Params.RestLength);
    ScreenCenter.Y = 400; // a later resize changes nothing built
    EXPECT_EQ(6.0, At(15, 15).Params.RestLength);
    EXPECT_EQ(90.0, At(15, 15).Position.Y);
}

TEST_F(ClothTest, ManyBuildsReleaseTheirNodes) {
    // Run under the sanitizer build, this shows any node that a replaced mesh leaks.
    ScreenCenter = {220, 164};
    for (int I = 0; I < 200; ++I) {
        ApplyPreset(I % 5);
        BuildMesh();
    }
    EXPECT_EQ(28 * 28, MeshNodeCount());
    ReleaseMesh();
    EXPECT_EQ(nullptr, Mesh);
    EXPECT_EQ(0, MeshNodeCount());
}

} // namespace
} // namespace weft
