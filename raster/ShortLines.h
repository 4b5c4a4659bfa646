// Lines of at most ShortLineLimit steps with both ends on the picture, into 4-byte buffers,
// walked in integers: the same points in the same order as the walk that rounds each product
// with a 64-bit significand, with the bounds tested once a line.
#pragma once

#include "geometry/Color.h"
#include "raster/FastBitmap.h"

#include <cstdint>

namespace weft {

// The depth-tested line of N steps from (X1, Y1, Z1) towards (X2, Y2, Z2) into Frame and
// Depth, N the largest of the three differences (wrapped to 32 bits), 0 < N <=
// ShortLineLimit. Returns false, drawing nothing, unless both are 4-byte buffers of one size
// and both ends lie on the picture.
bool PlotShortLine3D(BMFast& Frame, BMFast& Depth, std::int32_t X1, std::int32_t X2,
                     std::int32_t Y1, std::int32_t Y2, std::int32_t Z1, std::int32_t Z2,
                     std::int64_t N, TColor Color);
// The plain line of N steps from (X1, Y1) towards (X2, Y2) into Buffer, N the larger of the
// two differences, 0 < N <= ShortLineLimit. Returns false, drawing nothing, unless Buffer has
// 4-byte pixels and both ends lie on it.
bool DrawShortLine2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int64_t N, TColor Color);

} // namespace weft
