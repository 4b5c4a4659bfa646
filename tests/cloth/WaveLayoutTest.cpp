// The wave layout puts every node in a slot of its own, lanes of one wave side by side, and
// every neighbour where the fast step looks for it: a missing one always in padding.
#include "cloth/WaveLayout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace weft {
namespace {

struct TOffset {
    int Row, Column;
};

// Indexed by TWaveNeighbour.
constexpr TOffset NeighbourOffsets[wnCount] = {{0, -1},  {0, 1}, {-1, 0}, {1, 0},
                                               {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};

void CheckLayout(int Rows, int Columns, int Width, bool Fold) {
    SCOPED_TRACE(::testing::Message()
                 << Rows << " x " << Columns << ", width " << Width << (Fold ? ", folded" : ""));
    const TWaveLayout Layout(Rows, Columns, Width, Fold);
    const auto Slots = static_cast<std::ptrdiff_t>(Layout.Slots());
    // Which node owns each slot: -1 for padding.
    std::vector<int> Owner(Layout.Slots(), -1);
    for (int I = 0; I < Rows; ++I) {
        for (int J = 0; J < Columns; ++J) {
            const std::ptrdiff_t Slot = Layout.SlotOf(I, J);
            ASSERT_GE(Slot, 0);
            ASSERT_LT(Slot, Slots);
            ASSERT_EQ(-1, Owner[Slot]) << "two nodes in slot " << Slot;
            Owner[Slot] = I * Columns + J;
        }
    }

    // The runs sweep each wave once: heads, middle and tails in their places.
    const int Folds = Layout.Folds();
    const int Waves = Layout.Waves();
    ASSERT_EQ(static_cast<std::size_t>(Waves - Folds), Layout.Sweeps().size());
    if (!Fold || Width == 1) {
        EXPECT_EQ(0, Folds);
    }
    // A tail is far enough from every head that neither reads what the other writes, and no
    // row's first node is on a tail.
    EXPECT_GE(Waves - Folds, Folds + 3);
    EXPECT_LT(2 * (Rows - 1), Waves - Folds);

    int Seen = 0;
    for (int R = 0; R < static_cast<int>(Layout.Sweeps().size()); ++R) {
        const TWaveSweep& Run = Layout.Sweeps()[static_cast<std::size_t>(R)];
        ASSERT_EQ(R, Run.Head.Wave);
        ASSERT_EQ(R < Folds ? R + Waves - Folds : 0, Run.Tail.Count > 0 ? Run.Tail.Wave : 0);
        ASSERT_EQ(0, Run.Lanes % Width);
        EXPECT_EQ(Layout.Count(Run.Head.Wave), Run.Head.Count);
        EXPECT_EQ(Layout.FirstRow(Run.Head.Wave), Run.Head.FirstLane + Run.Head.RowShift);
        if (R < Folds) {
            EXPECT_EQ(Layout.Count(Run.Tail.Wave), Run.Tail.Count);
            EXPECT_EQ(Layout.FirstRow(Run.Tail.Wave), Run.Tail.FirstLane + Run.Tail.RowShift);
        }
        Seen += Run.Head.Count + Run.Tail.Count;
        for (int K = 0; K < Run.Lanes; ++K) {
            const std::ptrdiff_t Own = Run.Offset + K;
            ASSERT_GE(Own, 0);
            ASSERT_LT(Own, Slots);
            int I = -1;
            int J = -1;
            for (const TWaveSweep::TPart& Part : {Run.Head, Run.Tail}) {
                if (K >= Part.FirstLane && K < Part.FirstLane + Part.Count) {
                    I = K + Part.RowShift;
                    J = Part.Wave - 2 * I;
                }
            }
            const bool IsNode = I >= 0;
            ASSERT_EQ(IsNode ? I * Columns + J : -1, Owner[Own]) << "run " << R << " lane " << K;
            for (int N = 0; N < wnCount; ++N) {
                const std::ptrdiff_t Slot = Own + Run.Shifts[static_cast<std::size_t>(N)];
                ASSERT_GE(Slot, 0);
                ASSERT_LT(Slot, Slots);
                if (!IsNode) {
                    continue;
                }
                const int NI = I + NeighbourOffsets[N].Row;
                const int NJ = J + NeighbourOffsets[N].Column;
                if (NI >= 0 && NI < Rows && NJ >= 0 && NJ < Columns) {
                    EXPECT_EQ(NI * Columns + NJ, Owner[Slot])
                        << "run " << R << " lane " << K << " neighbour " << N;
                } else if (Folds == 0) {
                    // Unmasked lanes read it: only padding will do.
                    EXPECT_EQ(-1, Owner[Slot])
                        << "run " << R << " lane " << K << " neighbour " << N;
                }
            }
        }
    }
    EXPECT_EQ(Rows * Columns, Seen);
}

int VectorsOf(const TWaveLayout& Layout) {
    int Vectors = 0;
    for (const TWaveSweep& Run : Layout.Sweeps()) {
        Vectors += Run.Lanes / Layout.Width();
    }
    return Vectors;
}

TEST(WaveLayout, EveryNodeAndNeighbourIsWhereTheLanesLook) {
    for (bool Fold : {false, true}) {
        for (int Width : {1, 2, 4, 8}) {
            for (int Rows = 2; Rows <= 21; ++Rows) {
                for (int Columns = 2; Columns <= 21; ++Columns) {
                    CheckLayout(Rows, Columns, Width, Fold);
                }
            }
            for (int Size : {28, 40, 64, 101}) {
                CheckLayout(Size, Size, Width, Fold);
            }
        }
    }
}

TEST(WaveLayout, FoldingTakesFewerVectorsOrNone) {
    for (int Rows = 2; Rows <= 40; ++Rows) {
        for (int Columns = 2; Columns <= 40; ++Columns) {
            const TWaveLayout Plain(Rows, Columns, 8);
            const TWaveLayout Folded(Rows, Columns, 8, true);
            if (Folded.Folds() > 0) {
                EXPECT_LT(VectorsOf(Folded), VectorsOf(Plain)) << Rows << " x " << Columns;
            }
        }
    }
    // The grids of the presets: 16, 17 and 28 nodes a side.
    const std::pair<int, int> Expected[] = {{16, 32}, {17, 44}, {28, 110}};
    for (const auto& [Size, Vectors] : Expected) {
        EXPECT_EQ(Vectors, VectorsOf(TWaveLayout(Size, Size, 8, true))) << Size;
    }
}

TEST(WaveLayout, AWaveHoldsTheNodesWithTheSameTwoRowsPlusColumn) {
    // 3 x 4: T = 2i + j runs from 0 to 7.
    const TWaveLayout Layout(3, 4, 4);
    ASSERT_EQ(8, Layout.Waves());
    const int FirstRows[] = {0, 0, 0, 0, 1, 1, 2, 2};
    const int Counts[] = {1, 1, 2, 2, 2, 2, 1, 1};
    for (int T = 0; T < 8; ++T) {
        EXPECT_EQ(FirstRows[T], Layout.FirstRow(T)) << T;
        EXPECT_EQ(Counts[T], Layout.Count(T)) << T;
    }
}

} // namespace
} // namespace weft
