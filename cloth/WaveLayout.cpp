#include "cloth/WaveLayout.h"

#include <algorithm>

namespace weft {

namespace {

std::int32_t FloorHalf(std::int32_t A) {
    return A >= 0 ? A / 2 : -((1 - A) / 2);
}

std::int32_t CeilHalf(std::int32_t A) {
    return -FloorHalf(-A);
}

std::int32_t RoundUp(std::int32_t A, std::int32_t Step) {
    return (A + Step - 1) / Step * Step;
}

struct TStep {
    std::int32_t Wave; // change of T = 2i + j
    std::int32_t Row;  // change of i
};

// Indexed by TWaveNeighbour.
constexpr std::array<TStep, wnCount> NeighbourSteps{{
    {-1, 0},  // Left (i, j - 1)
    {1, 0},   // Right (i, j + 1)
    {-2, -1}, // Up (i - 1, j)
    {2, 1},   // Down (i + 1, j)
    {-3, -1}, // UpLeft (i - 1, j - 1)
    {3, 1},   // DownRight (i + 1, j + 1)
    {-1, -1}, // UpRight (i - 1, j + 1)
    {1, 1},   // DownLeft (i + 1, j - 1)
}};

} // namespace

TWaveLayout::TWaveLayout(std::int32_t Rows, std::int32_t Columns, std::int32_t Width)
    : RowCount(Rows), ColumnCount(Columns), LaneCount(Width), WaveCount(2 * (Rows - 1) + Columns) {
    Runs.resize(static_cast<std::size_t>(WaveCount + 2 * Margin));
    // The slot before every run and the slot after its last node are padding, and so is the
    // rest of its last vector: a missing neighbour of a node is always one of these.
    std::ptrdiff_t Next = RoundUp(4, Width);
    std::int32_t Longest = 0;
    for (std::int32_t T = -Margin; T < WaveCount + Margin; ++T) {
        TRun& Run = Runs[Index(T)];
        Run.FirstRow = std::max(0, CeilHalf(T - (Columns - 1)));
        const std::int32_t LastRow = std::min(Rows - 1, FloorHalf(T));
        Run.Count = std::max(0, LastRow - Run.FirstRow + 1);
        Run.Offset = Next;
        Next += RoundUp(Run.Count + 1, Width);
        Longest = std::max(Longest, Run.Count);
    }
    // Lanes past the end of the last waves read up to a vector and three slots beyond them.
    SlotCount = static_cast<std::size_t>(Next + RoundUp(Longest, Width) + 2 * Width + 4);

    for (std::int32_t T = 0; T < WaveCount; ++T) {
        TRun& Run = Runs[Index(T)];
        for (std::size_t N = 0; N < NeighbourSteps.size(); ++N) {
            const TRun& Other = Runs[Index(T + NeighbourSteps[N].Wave)];
            Run.Shifts[N] =
                Other.Offset - Run.Offset + (Run.FirstRow + NeighbourSteps[N].Row - Other.FirstRow);
        }
    }
}

std::ptrdiff_t TWaveLayout::SlotOf(std::int32_t I, std::int32_t J) const {
    const std::int32_t T = 2 * I + J;
    return Offset(T) + (I - FirstRow(T));
}

} // namespace weft
