// The few rectangles that hold what a frame wrote: every pixel added stays covered, rectangles
// near each other join, and one far from the rest keeps its own while there is one left.
#include "raster/PixelRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace weft {
namespace {

std::vector<TPixelRect> RectsOf(const TPixelRegion& Region) {
    return {Region.begin(), Region.end()};
}

struct TRegionRow {
    const char* Name;
    std::vector<TPixelRect> Added;
    std::vector<TPixelRect> Expected; // in the region's order
};

TEST(PixelRegionTest, JoinsWhatLiesNearAndKeepsWhatLiesFarApart) {
    const std::vector<TRegionRow> Rows{
        {"nothing", {}, {}},
        {"an empty rectangle adds nothing", {{5, 5, 4, 9}}, {}},
        {"one inside another", {{0, 0, 9, 9}, {2, 3, 4, 5}}, {{0, 0, 9, 9}}},
        {"the next line of the cloth", {{0, 0, 9, 9}, {9, 9, 20, 12}}, {{0, 0, 20, 12}}},
        {"a gap of 16 pixels joins", {{0, 0, 9, 9}, {26, 0, 30, 9}}, {{0, 0, 30, 9}}},
        {"a gap of 17 does not", {{0, 0, 9, 9}, {27, 0, 30, 9}}, {{0, 0, 9, 9}, {27, 0, 30, 9}}},
        {"near on one axis only", {{0, 0, 9, 9}, {5, 40, 9, 45}}, {{0, 0, 9, 9}, {5, 40, 9, 45}}},
        {"a gap of 16 rows joins", {{0, 0, 9, 9}, {5, 26, 9, 45}}, {{0, 0, 9, 45}}},
        {"the logo, then the cloth",
         {{293, 261, 435, 323}, {150, 100, 160, 110}, {158, 108, 200, 150}},
         {{293, 261, 435, 323}, {150, 100, 200, 150}}},
        {"a rectangle that grows to reach another absorbs it",
         {{0, 0, 9, 9}, {100, 0, 109, 9}, {30, 0, 60, 9}, {20, 0, 85, 9}},
         {{0, 0, 109, 9}}},
        {"a fifth far away joins the one it grows least",
         {{0, 0, 9, 9},
          {100, 0, 109, 9},
          {0, 100, 9, 109},
          {100, 100, 109, 109},
          {130, 100, 135, 105}},
         {{0, 0, 9, 9}, {100, 0, 109, 9}, {0, 100, 9, 109}, {100, 100, 135, 109}}},
    };
    for (const TRegionRow& Row : Rows) {
        TPixelRegion Region;
        for (const TPixelRect& Area : Row.Added) {
            Region.Add(Area);
        }
        EXPECT_EQ(Row.Expected, RectsOf(Region)) << Row.Name;
    }
}

TEST(PixelRegionTest, BoundsAreaAndCover) {
    TPixelRegion Region;
    EXPECT_TRUE(Region.Bounds().Empty());
    EXPECT_EQ(0, Region.Area());
    Region.Add({0, 0, 9, 9});
    Region.Add({50, 60, 51, 61});
    EXPECT_EQ((TPixelRect{0, 0, 51, 61}), Region.Bounds());
    EXPECT_EQ(104, Region.Area());
    EXPECT_TRUE(Region.Covers(51, 60));
    EXPECT_FALSE(Region.Covers(30, 30));
    TPixelRegion Other({40, 55, 45, 58});
    Other.Add(Region);
    EXPECT_EQ(2, Other.Size()) << "the small one joins its neighbour";
    Region.Clear();
    EXPECT_TRUE(Region.Empty());
}

// Any sequence of additions: every pixel added is covered, there are at most Most rectangles,
// and more than Gap pixels lie between any two of them.
TEST(PixelRegionTest, RandomAdditionsStayCoveredInFewApartRectangles) {
    std::mt19937 Random(20240620);
    const auto Pick = [&](std::int32_t Low, std::int32_t High) {
        return std::uniform_int_distribution<std::int32_t>(Low, High)(Random);
    };
    for (int Run = 0; Run < 300; ++Run) {
        TPixelRegion Region;
        std::vector<TPixelRect> Added;
        const int Count = Pick(1, 40);
        for (int I = 0; I < Count; ++I) {
            const std::int32_t X = Pick(0, 400);
            const std::int32_t Y = Pick(0, 300);
            Added.push_back({X, Y, X + Pick(0, Pick(0, 1) == 0 ? 3 : 40), Y + Pick(0, 12)});
            Region.Add(Added.back());
        }
        ASSERT_LE(Region.Size(), TPixelRegion::Most);
        for (const TPixelRect& Area : Added) {
            for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
                for (std::int32_t X = Area.X1; X <= Area.X2; ++X) {
                    ASSERT_TRUE(Region.Covers(X, Y)) << "run " << Run << ": " << X << ", " << Y;
                }
            }
        }
        const std::vector<TPixelRect> Rects = RectsOf(Region);
        for (std::size_t I = 0; I < Rects.size(); ++I) {
            for (std::size_t J = I + 1; J < Rects.size(); ++J) {
                const TPixelRect& A = Rects[I];
                const TPixelRect& B = Rects[J];
                const bool Apart =
                    A.X2 + TPixelRegion::Gap < B.X1 || B.X2 + TPixelRegion::Gap < A.X1 ||
                    A.Y2 + TPixelRegion::Gap < B.Y1 || B.Y2 + TPixelRegion::Gap < A.Y1;
                ASSERT_TRUE(Apart) << "run " << Run << ": rectangles " << I << " and " << J;
            }
        }
    }
}

TEST(PixelRegionTest, BoxesJoinOnlyWhatAddsLittle) {
    TPixelBoxes Boxes;
    for (std::int32_t X = 10; X < 60; ++X) {
        Boxes.Add({X, 5, X, 5}); // a row of pixels, one by one
    }
    Boxes.Add({10, 30, 10, 30}); // far below
    Boxes.Add({12, 5, 14, 5});   // inside the first box, not the one before it
    EXPECT_EQ((std::vector<TPixelRect>{{10, 5, 59, 5}, {10, 30, 10, 30}, {12, 5, 14, 5}}),
              Boxes.List());
    EXPECT_EQ((50 + 16 + 32) + (1 + 16 + 32) + (3 + 16 + 32), Boxes.Cost())
        << "pixels, rows, boxes";
    for (std::size_t I = Boxes.List().size(); I < TPixelBoxes::Most; ++I) {
        const auto X = static_cast<std::int32_t>(I % 2) * 1000; // far apart, each its own
        Boxes.Add({X, 0, X, 0});
        ASSERT_TRUE(Boxes.Known());
    }
    Boxes.Add({500, 500, 500, 500});
    EXPECT_FALSE(Boxes.Known()) << "more boxes than kept";
    Boxes.Clear();
    EXPECT_TRUE(Boxes.Known());
}

TEST(PixelRegionTest, TilesComeBackAsBandsClippedToThePicture) {
    TPixelTiles Tiles;
    Tiles.Reset(50, 40); // tiles of 16: 4 columns (the last 2 wide), 3 rows (the last 8 high)
    Tiles.Mark({1, 1, 1, 1});
    Tiles.Mark({20, 3, 40, 4});
    Tiles.Mark({49, 39, 49, 39});
    std::vector<TPixelRect> Bands{{9, 9, 9, 9}};
    Tiles.TakeBands(Bands);
    EXPECT_EQ((std::vector<TPixelRect>{{0, 0, 47, 15}, {48, 32, 49, 39}}), Bands)
        << "tiles side by side make one band";
    Tiles.TakeBands(Bands);
    EXPECT_TRUE(Bands.empty()) << "taken once";
    Tiles.Mark({0, 0, 49, 39});
    Tiles.TakeBands(Bands);
    EXPECT_EQ((std::vector<TPixelRect>{{0, 0, 49, 15}, {0, 16, 49, 31}, {0, 32, 49, 39}}), Bands);
}

} // namespace
} // namespace weft
