// Depth-tested points and lines into FrameBuffer and DepthBuffer, and plain lines.
#pragma once

#include "geometry/Color.h"
#include "raster/FastBitmap.h"
#include "raster/Projection.h"

#include <cstdint>

namespace weft {

// The current point of line-to drawing.
extern TScreenPoint PenPos;

// Lines of up to ShortLineLimit steps with both ends on the picture (every line of a mesh in
// view) are walked in integers (ShortLines.h); every other line runs only its steps that can
// land inside the buffers (Line3DInsideSteps). Both give the pixels of the plain walk that
// plots every step.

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

// The walk of the lines that the integer walk does not take, whatever their length: only the
// steps that can land inside the buffers, with the steps on one pixel merged into one plot at
// their nearest depth. A line between two points projected from near the eye's plane can have
// billions of steps, nearly all of them off the picture.
void Line3DInsideSteps(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                       std::int32_t Z1, std::int32_t Z2, TColor Color);
void Line2DInsideSteps(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                       std::int32_t Y2, TColor Color);

} // namespace weft
