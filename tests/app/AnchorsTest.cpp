// How controls follow the client area.
#include "app/Anchors.h"

#include <gtest/gtest.h>

namespace weft {
namespace {

struct TAnchorRow {
    const char* Case;
    TAnchors Anchors;
    TClientSize Now;
    TBounds Expected;
};

constexpr TBounds Laid{88, 8, 441, 329};
constexpr TClientSize LaidClient{536, 348};

TEST(AnchorsTest, ControlsFollowTheSidesTheyAreAnchoredTo) {
    const TAnchorRow Rows[] = {
        {"left top keeps its place", {true, true, false, false}, {700, 500}, Laid},
        {"all four stretch", {true, true, true, true}, {700, 500}, {88, 8, 605, 481}},
        {"all four shrink", {true, true, true, true}, {446, 346}, {88, 8, 351, 327}},
        {"right bottom move", {false, false, true, true}, {700, 500}, {252, 160, 441, 329}},
        {"left right bottom", {true, false, true, true}, {700, 500}, {88, 160, 605, 329}},
        {"none keeps to the middle", {false, false, false, false}, {700, 500}, {170, 84, 441, 329}},
        {"no size below zero", {true, true, true, true}, {50, 10}, {88, 8, 0, 0}},
    };
    for (const TAnchorRow& Row : Rows) {
        EXPECT_EQ(Row.Expected, AnchoredBounds(Laid, Row.Anchors, LaidClient, Row.Now)) << Row.Case;
    }
}

} // namespace
} // namespace weft
