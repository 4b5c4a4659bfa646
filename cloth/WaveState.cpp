#include "cloth/WaveState.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace weft {

namespace {

// The first element of Block that starts a 64-byte line; Block holds a line's worth more than
// it must, so that what follows it still fits.
template <typename T> T* FirstOnLine(T* Block) {
    const auto Address = reinterpret_cast<std::uintptr_t>(Block);
    return Block + (64 - Address % 64) % 64 / sizeof(T);
}

} // namespace

void TWaveState::Reshape(std::int32_t Rows, std::int32_t Columns, std::int32_t Width, bool Fold) {
    if (Block && Shape.Rows() == Rows && Shape.Columns() == Columns && Shape.Width() == Width &&
        Folded == Fold) {
        return;
    }
    Shape = TWaveLayout(Rows, Columns, Width, Fold);
    Folded = Fold;
    // Each array starts on a 64-byte line, so a run's first vector is an aligned load.
    constexpr std::size_t LineDoubles = 8;
    // An odd number of lines apart: the same slot of every field then falls in a different set
    // of a set-associative cache, and is not taken for the same address by a check of the low
    // address bits only. (At a multiple of 4096 bytes apart, the loads and stores of one
    // node's fields would meet in one set and keep evicting each other.)
    const std::size_t Lines = (Shape.Slots() + LineDoubles - 1) / LineDoubles;
    Stride = (Lines | 1) * LineDoubles;
    Block = std::make_unique<double[]>(Stride * wfCount + LineDoubles);
    Base = FirstOnLine(Block.get());
    MaskBlock = std::make_unique<std::uint64_t[]>(Stride * lmCount + LineDoubles);
    MaskBase = FirstOnLine(MaskBlock.get());
    FillMasks();
}

void TWaveState::FillMasks() {
    const auto Set = [this](TLaneMask K, std::ptrdiff_t Slot) {
        MaskBase[static_cast<std::size_t>(K) * Stride + static_cast<std::size_t>(Slot)] = ~0ull;
    };
    const std::int32_t LastRow = Shape.Rows() - 1;
    const std::int32_t LastColumn = Shape.Columns() - 1;
    for (const TWaveSweep& Run : Shape.Sweeps()) {
        for (const auto& [Part, Kind] :
             {std::pair{Run.Head, lmHead}, std::pair{Run.Tail, lmTail}}) {
            for (std::int32_t Lane = Part.FirstLane; Lane < Part.FirstLane + Part.Count; ++Lane) {
                const std::ptrdiff_t Slot = Run.Offset + Lane;
                const std::int32_t Row = Lane + Part.RowShift;
                const std::int32_t Column = Part.Wave - 2 * Row;
                Set(Kind, Slot);
                if (Column > 0) {
                    Set(lmLeft, Slot);
                }
                if (Column < LastColumn) {
                    Set(lmRight, Slot);
                }
                if (Row > 0) {
                    Set(lmUp, Slot);
                }
                if (Row < LastRow) {
                    Set(lmDown, Slot);
                }
            }
        }
    }
}

bool TWaveState::Moved() const {
    for (double Bits : MovedBits) {
        if (std::bit_cast<std::uint64_t>(Bits) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace weft
