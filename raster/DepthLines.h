// Depth-tested points and lines into FrameBuffer and DepthBuffer, and plain lines.
#pragma once

#include "geometry/Color.h"
#include "raster/FastBitmap.h"
#include "raster/Projection.h"

#include <cstdint>

namespace weft {

// The current point of line-to drawing.
extern TScreenPoint PenPos;

// Lines of up to ShortLineLimit steps into 4-byte buffers (every line of a mesh in view) are
// walked in integers (ShortLines.h). Longer lines of up to this many steps run every step;
// longer still run only the steps that can land inside the buffer: a line between two points
// projected from near the eye's plane can have billions of steps, nearly all of them off the
// picture. All ways give the same pixels.
inline constexpr std::int64_t EveryStepLineLimit = 4096;

// Draws the point unless DepthBuffer holds a nearer (greater) depth there. Needs both buffers;
// without them nothing is drawn.
void PlotDepth(std::int32_t X, std::int32_t Y, std::int32_t Depth, TColor Color);
// Depth-tested line from (X1, Y1, Z1) towards (X2, Y2, Z2): the end point is not drawn.
void Line3D(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2, std::int32_t Z1,
            std::int32_t Z2, TColor Color);
// Line3D from PenPos towards P; then PenPos := P.
void LineTo3D(TScreenPoint P, TColor Color);
// Plain line in Buffer without depth test; the end point is not drawn.
void Line2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
            TColor Color);

// Two ways of walking a line, whichever its length: every step, each product rounded with a
// 64-bit significand and each point plotted (and dropped by the buffer when outside), or only
// the steps that can land inside the buffers, with the steps on one pixel merged into one plot
// at their nearest depth. The first is the plain form the others are held to.
void Line3DEveryStep(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                     std::int32_t Z1, std::int32_t Z2, TColor Color);
void Line3DInsideSteps(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                       std::int32_t Z1, std::int32_t Z2, TColor Color);
void Line2DEveryStep(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, TColor Color);
void Line2DInsideSteps(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                       std::int32_t Y2, TColor Color);

} // namespace weft
