#include "cloth/WaveState.h"

#include <cstdint>

namespace weft {

void TWaveState::Reshape(std::int32_t Rows, std::int32_t Columns, std::int32_t Width, bool Fold) {
    if (Block && Shape.Rows() == Rows && Shape.Columns() == Columns && Shape.Width() == Width &&
        Folded == Fold) {
        return;
    }
    Shape = TWaveLayout(Rows, Columns, Width, Fold);
    Folded = Fold;
    // Each array starts on a 64-byte line, so a run's first vector is an aligned load.
    constexpr std::size_t LineDoubles = 8;
    Stride = (Shape.Slots() + LineDoubles - 1) / LineDoubles * LineDoubles;
    Block = std::make_unique<double[]>(Stride * wfCount + LineDoubles);
    const auto Address = reinterpret_cast<std::uintptr_t>(Block.get());
    const std::size_t Skip = (64 - Address % 64) % 64 / sizeof(double);
    Base = Block.get() + Skip;
}

} // namespace weft
