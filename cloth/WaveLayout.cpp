#include "cloth/WaveLayout.h"

#include <algorithm>
#include <limits>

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

std::int32_t Vectors(std::int32_t Lanes, std::int32_t Width) {
    return (Lanes + Width - 1) / Width;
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

// The shape of a folded layout with Folds head waves: a head wave t holds rows 0 to t / 2 in
// lanes of the same numbers, and its tail wave rows from about Rows - Folds / 2 to Rows - 1,
// moved down to the lanes after them by TailShift rows.
struct TFold {
    TFold(std::int32_t Rows, std::int32_t Folds)
        : Slots((Folds + 1) / 2 + 1), TailShift(Rows - 1 - (Folds + 1) / 2) {}
    std::int32_t Slots;     // lanes from the head's first node to the tail's last
    std::int32_t TailShift; // row of lane k of a tail wave is k + TailShift
};

} // namespace

std::int32_t TWaveLayout::FirstRow(std::int32_t T) const {
    return std::max(0, CeilHalf(T - (ColumnCount - 1)));
}

std::int32_t TWaveLayout::Count(std::int32_t T) const {
    const std::int32_t LastRow = std::min(RowCount - 1, FloorHalf(T));
    return std::max(0, LastRow - FirstRow(T) + 1);
}

TWaveLayout::TWaveLayout(std::int32_t Rows, std::int32_t Columns, std::int32_t Width, bool Fold)
    : RowCount(Rows), ColumnCount(Columns), LaneCount(Width), WaveCount(2 * (Rows - 1) + Columns) {
    // Folds fewer than the columns keep every head wave in rows 0 on and every tail wave in
    // rows up to the last, so every row's first node lies on a head or middle wave; a tail
    // at least three waves past the last head keeps the two from reading each other's
    // nodes; fewer than twice the rows keep the tail's rows below the head's.
    // A vector of a folded run costs about an eighth more than one of a single wave: masked
    // loads and stores, and lanes of two waves to tell apart. Large grids, whose short waves
    // are few, do not fold.
    const auto CostOf = [&](std::int32_t Folds) {
        std::int64_t Cost = std::int64_t{9} * Folds * Vectors(TFold(Rows, Folds).Slots, Width);
        for (std::int32_t T = Folds; T < WaveCount - Folds; ++T) {
            Cost += 8 * Vectors(Count(T), Width);
        }
        return Cost;
    };
    if (Fold && Width > 1) {
        const std::int32_t MostFolds = std::min({Columns - 1, (WaveCount - 3) / 2, 2 * Rows - 2});
        for (std::int32_t Folds = 1; Folds <= MostFolds; ++Folds) {
            if (CostOf(Folds) < CostOf(FoldCount)) {
                FoldCount = Folds;
            }
        }
    }
    const TFold Shape(Rows, FoldCount);
    const std::int32_t Lag = WaveCount - FoldCount; // tail wave of head wave t: t + Lag

    // Slots are handed out run after run: the margin before, the folded runs, the middle
    // waves, the margin after. The slot before every run and the slot after its last node are
    // padding, and so is the rest of its last vector.
    Origins.assign(static_cast<std::size_t>(WaveCount + 2 * Margin), 0);
    const auto OriginOf = [this](std::int32_t T) -> std::ptrdiff_t& {
        return Origins[static_cast<std::size_t>(T + Margin)];
    };
    std::ptrdiff_t Next = RoundUp(4, Width);
    const auto Place = [&](std::int32_t T) {
        OriginOf(T) = Next - FirstRow(T);
        Next += RoundUp(Count(T) + 1, Width);
    };
    for (std::int32_t T = -Margin; T < 0; ++T) {
        Place(T);
    }
    for (std::int32_t T = 0; T < FoldCount; ++T) {
        OriginOf(T) = Next;
        OriginOf(T + Lag) = Next - Shape.TailShift;
        Next += RoundUp(Shape.Slots + 1, Width);
    }
    for (std::int32_t T = FoldCount; T < Lag; ++T) {
        Place(T);
    }
    for (std::int32_t T = WaveCount; T < WaveCount + Margin; ++T) {
        Place(T);
    }

    // A run takes each neighbour's shift from the wave that has that neighbour wave: the head
    // where it has one, the tail where the head's would lie before the first wave.
    const auto Sweep = [&](std::int32_t T, std::int32_t Lanes, TWaveSweep::TPart Tail) {
        TWaveSweep Run;
        Run.Head = {T, 0, Count(T), FirstRow(T)};
        Run.Tail = Tail;
        Run.Offset = OriginOf(T) + FirstRow(T);
        Run.Lanes = RoundUp(Lanes, Width);
        for (std::size_t N = 0; N < NeighbourSteps.size(); ++N) {
            const std::int32_t From =
                T + NeighbourSteps[N].Wave < 0 && Tail.Count > 0 ? Tail.Wave : T;
            Run.Shifts[N] =
                OriginOf(From + NeighbourSteps[N].Wave) - OriginOf(From) + NeighbourSteps[N].Row;
        }
        Runs.push_back(Run);
    };
    for (std::int32_t T = 0; T < FoldCount; ++T) {
        const std::int32_t Tail = T + Lag;
        Sweep(T, Shape.Slots,
              {Tail, FirstRow(Tail) - Shape.TailShift, Count(Tail), Shape.TailShift});
    }
    for (std::int32_t T = FoldCount; T < Lag; ++T) {
        Sweep(T, Count(T), {});
    }

    // Every slot a lane reads, up to the end of its vector, lies inside the arrays.
    std::ptrdiff_t Lowest = 0;
    std::ptrdiff_t Highest = Next;
    for (const TWaveSweep& Run : Runs) {
        for (std::ptrdiff_t Shift : Run.Shifts) {
            Lowest = std::min(Lowest, Run.Offset + Shift);
            Highest = std::max(Highest, Run.Offset + Run.Lanes - 1 + Shift);
        }
    }
    const std::ptrdiff_t Base = RoundUp(static_cast<std::int32_t>(-Lowest), Width);
    for (std::ptrdiff_t& Origin : Origins) {
        Origin += Base;
    }
    for (TWaveSweep& Run : Runs) {
        Run.Offset += Base;
    }
    SlotCount = static_cast<std::size_t>(Base + Highest + 1);
}

} // namespace weft
