// The wave layout puts every node in a slot of its own, lanes of one wave side by side, and
// every neighbour where the fast step looks for it: a missing one always in padding.
#include "cloth/WaveLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace weft {
namespace {

struct TOffset {
    int Row, Column;
};

// Indexed by TWaveNeighbour.
constexpr TOffset NeighbourOffsets[wnCount] = {{0, -1},  {0, 1}, {-1, 0}, {1, 0},
                                               {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};

void CheckLayout(int Rows, int Columns, int Width) {
    SCOPED_TRACE(::testing::Message() << Rows << " x " << Columns << ", width " << Width);
    const TWaveLayout Layout(Rows, Columns, Width);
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
    int Seen = 0;
    for (int T = 0; T < Layout.Waves(); ++T) {
        const int Count = Layout.Count(T);
        Seen += Count;
        const int Lanes = (Count + Width - 1) / Width * Width;
        for (int K = 0; K < Lanes; ++K) {
            const std::ptrdiff_t Own = Layout.Offset(T) + K;
            const int I = Layout.FirstRow(T) + K;
            const int J = T - 2 * I;
            const bool IsNode = K < Count;
            ASSERT_EQ(IsNode ? I * Columns + J : -1, Owner[Own]) << "wave " << T << " lane " << K;
            for (int N = 0; N < wnCount; ++N) {
                const std::ptrdiff_t Slot = Own + Layout.Shift(T, TWaveNeighbour(N));
                ASSERT_GE(Slot, 0);
                ASSERT_LT(Slot, Slots);
                if (!IsNode) {
                    continue;
                }
                const int NI = I + NeighbourOffsets[N].Row;
                const int NJ = J + NeighbourOffsets[N].Column;
                const bool Inside = NI >= 0 && NI < Rows && NJ >= 0 && NJ < Columns;
                EXPECT_EQ(Inside ? NI * Columns + NJ : -1, Owner[Slot])
                    << "wave " << T << " lane " << K << " neighbour " << N;
            }
        }
    }
    EXPECT_EQ(Rows * Columns, Seen);
}

TEST(WaveLayout, EveryNodeAndNeighbourIsWhereTheLanesLook) {
    for (int Width : {1, 2, 4, 8}) {
        for (int Rows = 2; Rows <= 21; ++Rows) {
            for (int Columns = 2; Columns <= 21; ++Columns) {
                CheckLayout(Rows, Columns, Width);
            }
        }
        for (int Size : {28, 40, 64, 101}) {
            CheckLayout(Size, Size, Width);
        }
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
