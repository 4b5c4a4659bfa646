// Where each node of a Rows x Columns grid lives when the fast step holds the mesh in arrays.
//
// A substep moves node (i, j) after its Left, UpLeft, Up and UpRight neighbours and before its
// Right, DownLeft, Down and DownRight ones. All of these lie on other waves T = 2i + j (T - 1,
// T - 3, T - 2, T - 1 and T + 1, T + 1, T + 2, T + 3), so the nodes of one wave depend on each
// other not at all and can be stepped side by side, wave after wave. Each wave is stored as
// one run of slots, row by row; a neighbour of a run of lanes is then a run of slots too, at a
// fixed shift for the whole wave.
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

class TWaveLayout {
public:
    TWaveLayout() = default;
    // Width is the number of lanes stepped together; every run is padded to a whole number of
    // vectors plus at least one slot, and the padding is never a node.
    TWaveLayout(std::int32_t Rows, std::int32_t Columns, std::int32_t Width);

    std::int32_t Rows() const { return RowCount; }
    std::int32_t Columns() const { return ColumnCount; }
    std::int32_t Width() const { return LaneCount; }
    // Waves 0 .. Waves() - 1 hold nodes.
    std::int32_t Waves() const { return WaveCount; }
    std::size_t Slots() const { return SlotCount; }

    // The row of the first node of wave T, the number of its nodes and the slot of its first node.
    std::int32_t FirstRow(std::int32_t T) const { return Runs[Index(T)].FirstRow; }
    std::int32_t Count(std::int32_t T) const { return Runs[Index(T)].Count; }
    std::ptrdiff_t Offset(std::int32_t T) const { return Runs[Index(T)].Offset; }
    // Lane k of wave T finds neighbour Which at slot Offset(T) + k + Shift(T, Which). For a
    // neighbour outside the grid that slot is padding, which the fast step leaves zero.
    std::ptrdiff_t Shift(std::int32_t T, TWaveNeighbour Which) const {
        return Runs[Index(T)].Shifts[Which];
    }
    std::ptrdiff_t SlotOf(std::int32_t I, std::int32_t J) const;

private:
    struct TRun {
        std::int32_t FirstRow = 0;
        std::int32_t Count = 0;
        std::ptrdiff_t Offset = 0;
        std::array<std::ptrdiff_t, wnCount> Shifts{};
    };

    // Three empty waves on each side stand for the neighbours beyond the first and last waves.
    static constexpr std::int32_t Margin = 3;
    std::size_t Index(std::int32_t T) const { return static_cast<std::size_t>(T + Margin); }

    std::int32_t RowCount = 0;
    std::int32_t ColumnCount = 0;
    std::int32_t LaneCount = 1;
    std::int32_t WaveCount = 0;
    std::size_t SlotCount = 0;
    std::vector<TRun> Runs;
};

} // namespace weft
