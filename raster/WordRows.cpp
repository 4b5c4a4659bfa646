#include "raster/WordRows.h"

#include "raster/FastBitmap.h"

#include <algorithm>
#include <cstring>

// One copy of each loop per instruction set, chosen once when the program is loaded: every
// copy writes the same words, only in wider steps. GCC's only: Clang 14 chooses the AVX-512
// copy on a processor without it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WEFT_WIDEST_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define WEFT_WIDEST_VECTORS
#endif

namespace weft {

#if defined(__wasm__)
namespace {

// WebAssembly without vectors stores at most 8 bytes at once, where the loop of words would
// store 4: a row is written two words a store, the same words.
void FillRow(std::uint32_t* Row, std::int32_t Count, std::uint32_t Value) {
    const std::uint64_t Pair = std::uint64_t{Value} << 32 | Value;
    std::int32_t X = 0;
    for (; X + 2 <= Count; X += 2) {
        std::memcpy(Row + X, &Pair, sizeof Pair);
    }
    if (X < Count) {
        Row[X] = Value;
    }
}

} // namespace
#endif

WEFT_WIDEST_VECTORS void FillWordRows(std::uint32_t* First, std::ptrdiff_t Stride,
                                      std::int32_t Rows, std::int32_t Count, std::uint32_t Value) {
    for (std::int32_t Y = 0; Y < Rows; ++Y) {
#if defined(__wasm__)
        FillRow(First + Y * Stride, Count, Value);
#else
        std::fill_n(First + Y * Stride, Count, Value);
#endif
    }
}

WEFT_WIDEST_VECTORS void FillColourRows(std::uint32_t* First, std::ptrdiff_t Stride,
                                        std::int32_t Rows, std::int32_t Count, std::uint32_t Bgr) {
    for (std::int32_t Y = 0; Y < Rows; ++Y) {
        std::uint32_t* Row = First + Y * Stride;
        for (std::int32_t X = 0; X < Count; ++X) {
            Row[X] = (Row[X] & FourthByteMask) | Bgr;
        }
    }
}

WEFT_WIDEST_VECTORS bool CopyOpaqueRow(const std::uint32_t* From, std::uint32_t* To,
                                       std::int32_t Count) {
    // A pass that only reads comes first.
    std::uint32_t Differ = 0;
    for (std::int32_t X = 0; X < Count; ++X) {
        Differ |= (From[X] | FourthByteMask) ^ To[X];
    }
    if (Differ == 0) {
        return false;
    }
    for (std::int32_t X = 0; X < Count; ++X) {
        To[X] = From[X] | FourthByteMask;
    }
    return true;
}

} // namespace weft
