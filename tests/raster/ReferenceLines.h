// The plain walk that the line drawing is held to: every step of a line, each product rounded
// with a 64-bit significand, each point plotted and dropped by the buffer when it lies outside.
// Lines of billions of steps take seconds this way; the drawing never walks them so.
#pragma once

#include "raster/DepthLines.h"
#include "raster/LineSteps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace weft {

inline void ReferenceLine3D(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                            std::int32_t Z1, std::int32_t Z2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int32_t DZ = Difference32(Z1, Z2);
    const std::int64_t N = std::max({std::llabs(DX), std::llabs(DY), std::llabs(DZ)});
    if (N <= 0) {
        return;
    }
    const TLineAxis X = MakeLineAxis(X1, DX, N);
    const TLineAxis Y = MakeLineAxis(Y1, DY, N);
    const TLineAxis Z = MakeLineAxis(Z1, DZ, N);
    for (std::int64_t I = 0; I < N; ++I) {
        PlotDepth(X.At(I), Y.At(I), Z.At(I), Color);
    }
}

inline void ReferenceLine2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                            std::int32_t Y2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int64_t N = std::max(std::llabs(DX), std::llabs(DY));
    if (N <= 0) {
        return;
    }
    const TLineAxis X = MakeLineAxis(X1, DX, N);
    const TLineAxis Y = MakeLineAxis(Y1, DY, N);
    for (std::int64_t I = 0; I < N; ++I) {
        Buffer.SetPixel(X.At(I), Y.At(I), Color);
    }
}

} // namespace weft
