// Where each node of a Rows x Columns grid lives when the fast step holds the mesh in arrays.
//
// A substep moves node (i, j) after its Left, UpLeft, Up and UpRight neighbours and before its
// Right, DownLeft, Down and DownRight ones. All of these lie on other waves T = 2i + j (T - 1,
// T - 3, T - 2, T - 1 and T + 1, T + 1, T + 2, T + 3), so the nodes of one wave depend on each
// other not at all and can be stepped side by side, wave after wave. Each wave is stored as
// one run of slots, row by row; a neighbour of a run of lanes is then a run of slots too, at a
// fixed shift for the whole wave.
//
// The first waves of a substep and its last ones are short, and leave most lanes of a vector
// empty. A folded layout stores head wave t (t < Folds()) and tail wave t + Waves() - Folds()
// in one run, so that a vector steps the head wave of one substep and the tail wave of the
// substep before side by side: the tail is far enough ahead of the head that neither reads
// what the other writes. Such a run is swept by lanes that mask every neighbour they do not
// have, since a missing neighbour's slot may then hold a node of the other wave.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace weft {

// The eight neighbours in the order the force computation takes them: the A and B of lkRow,
// lkColumn, lkDiagonal and lkAntiDiagonal.
enum TWaveNeighbour : std::int32_t {
    wnLeft,
    wnRight,
    wnUp,
    wnDown,
    wnUpLeft,
    wnDownRight,
    wnUpRight,
    wnDownLeft,
    wnCount
};

// A run of slots that the fast step sweeps a vector of lanes at a time. Lane k sits at slot
// Offset + k and finds neighbour N at slot Offset + k + Shifts[N].
struct TWaveSweep {
    // The nodes of one wave in the run: lanes FirstLane to FirstLane + Count - 1 hold the nodes
    // of that wave in rows FirstLane + RowShift on.
    struct TPart {
        std::int32_t Wave = 0;
        std::int32_t FirstLane = 0;
        std::int32_t Count = 0;
        std::int32_t RowShift = 0;
    };

    std::ptrdiff_t Offset = 0;
    std::int32_t Lanes = 0; // a whole number of vectors
    std::array<std::ptrdiff_t, wnCount> Shifts{};
    TPart Head;
    TPart Tail; // Count 0 but in a folded run
};

class TWaveLayout {
public:
    TWaveLayout() = default;
    // Width is the number of lanes stepped together; every run is padded to a whole number of
    // vectors plus at least one slot, and the padding is never a node. Fold allows the layout
    // to fold head and tail waves together, where that saves vectors.
    TWaveLayout(std::int32_t Rows, std::int32_t Columns, std::int32_t Width, bool Fold = false);

    std::int32_t Rows() const { return RowCount; }
    std::int32_t Columns() const { return ColumnCount; }
    std::int32_t Width() const { return LaneCount; }
    // Waves 0 .. Waves() - 1 hold nodes.
    std::int32_t Waves() const { return WaveCount; }
    std::size_t Slots() const { return SlotCount; }

    // The row of the first node of wave T, and the number of its nodes.
    std::int32_t FirstRow(std::int32_t T) const;
    std::int32_t Count(std::int32_t T) const;
    std::ptrdiff_t SlotOf(std::int32_t I, std::int32_t J) const {
        return Origins[static_cast<std::size_t>(2 * I + J + Margin)] + I;
    }

    // The runs in sweeping order: the Folds() folded runs of head waves 0 .. Folds() - 1 (none
    // unless folded), then one run for each middle wave. Every wave of a row's first node is a
    // head or a middle wave.
    const std::vector<TWaveSweep>& Sweeps() const { return Runs; }
    std::int32_t Folds() const { return FoldCount; }

private:
    // Three empty waves on each side stand for the neighbours beyond the first and last waves.
    static constexpr std::int32_t Margin = 3;

    std::int32_t RowCount = 0;
    std::int32_t ColumnCount = 0;
    std::int32_t LaneCount = 1;
    std::int32_t WaveCount = 0;
    std::int32_t FoldCount = 0;
    std::size_t SlotCount = 0;
    // Node (i, j) of wave T = 2i + j is in slot Origins[T] + i.
    std::vector<std::ptrdiff_t> Origins;
    std::vector<TWaveSweep> Runs;
};

} // namespace weft
