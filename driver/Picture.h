// A decoded picture held as colours, and its opaque drawing into a frame buffer.
#pragma once

#include "geometry/Color.h"
#include "raster/FastBitmap.h"

#include <cstdint>
#include <vector>

namespace weft {

struct TPicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<TColor> Pixels; // row by row from the top line, each row from the left

    TColor At(std::int32_t X, std::int32_t Y) const {
        return Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(X)];
    }
};

// Draws Picture at its own size and opaque, upright, with its top-left corner at picture pixel
// (X, Y) of Buffer. Parts outside the buffer are dropped; the depth buffer is not touched.
void DrawPicture(BMFast& Buffer, const TPicture& Picture, std::int32_t X, std::int32_t Y);

} // namespace weft
