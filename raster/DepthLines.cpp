#include "raster/DepthLines.h"

#include "raster/FrameBuffers.h"
#include "raster/LineSteps.h"
#include "raster/ShortLines.h"

#include <algorithm>
#include <cstdlib>

namespace weft {

TScreenPoint PenPos;

namespace {

// The number of steps of a line: the largest of the absolute differences, so that the depth
// difference counts as fully as the screen differences. 0 (both ends equal) draws nothing.
std::int64_t StepCount(std::int32_t DX, std::int32_t DY, std::int32_t DZ) {
    return std::max({std::llabs(DX), std::llabs(DY), std::llabs(DZ)});
}

// The steps of the line of N steps (N > 0) from (X1, Y1, Z1) along the differences that can
// land inside a Width x Height picture, each as Plot(X, Y, First, Next): the steps First ..
// Next - 1 all land on pixel (X, Y). A line between two points projected from near the eye's
// plane can have billions of steps, nearly all of them off the picture, and billions on one
// pixel where its depth difference dwarfs its length on the screen. A plain line, whose depth
// stands still, never has two steps on one pixel: its longer axis moves every step.
template <typename TPlot>
void WalkInsideSteps(const TLineAxis& X, const TLineAxis& Y, std::int64_t N, std::int32_t Width,
                     std::int32_t Height, TPlot Plot) {
    const TStepRange Inside = StepsInside(Y, StepsInside(X, {0, N}, Width), Height);
    for (std::int64_t I = Inside.First; I < Inside.Last;) {
        std::int64_t Next = I + 1;
        if (Next < Inside.Last && X.Unwrapped(Next) == X.Unwrapped(I) &&
            Y.Unwrapped(Next) == Y.Unwrapped(I)) {
            Next = std::min(NextChange(X, I, Inside.Last), NextChange(Y, I, Inside.Last));
        }
        Plot(X.At(I), Y.At(I), I, Next);
        I = Next;
    }
}

void PlotInsideSteps(std::int32_t X1, std::int32_t Y1, std::int32_t Z1, std::int32_t DX,
                     std::int32_t DY, std::int32_t DZ, std::int64_t N, TColor Color) {
    if (!FrameBuffer || !DepthBuffer) {
        return;
    }
    const TLineAxis Z = MakeLineAxis(Z1, DZ, N);
    // Steps on one pixel draw it once at their nearest depth: the pixel ends with the nearest
    // depth that passes, in the line's one colour, just as when each step is plotted in turn.
    // A step outside both buffers changes neither; the two are always of one size, but the
    // larger of each extent keeps every step that either could take.
    WalkInsideSteps(MakeLineAxis(X1, DX, N), MakeLineAxis(Y1, DY, N), N,
                    std::max(FrameBuffer->Width, DepthBuffer->Width),
                    std::max(FrameBuffer->Height, DepthBuffer->Height),
                    [&](std::int32_t X, std::int32_t Y, std::int64_t First, std::int64_t Next) {
                        PlotDepth(X, Y, GreatestAt(Z, First, Next), Color);
                    });
}

void DrawInsideSteps(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t DX,
                     std::int32_t DY, std::int64_t N, TColor Color) {
    WalkInsideSteps(MakeLineAxis(X1, DX, N), MakeLineAxis(Y1, DY, N), N, Buffer.Width,
                    Buffer.Height, [&](std::int32_t X, std::int32_t Y, std::int64_t, std::int64_t) {
                        Buffer.SetPixel(X, Y, Color);
                    });
}

} // namespace

void PlotDepth(std::int32_t X, std::int32_t Y, std::int32_t Depth, TColor Color) {
    if (!FrameBuffer || !DepthBuffer) {
        return;
    }
    // Equal depths draw: between two lines at one depth the later one wins.
    if (DepthBuffer->GetRaw(X, Y) > Depth) {
        return;
    }
    FrameBuffer->SetPixel(X, Y, Color);
    DepthBuffer->SetRaw(X, Y, Depth);
}

void Line3D(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2, std::int32_t Z1,
            std::int32_t Z2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int32_t DZ = Difference32(Z1, Z2);
    const std::int64_t N = StepCount(DX, DY, DZ);
    if (N <= 0) {
        return;
    }
    if (N <= ShortLineLimit && FrameBuffer && DepthBuffer &&
        PlotShortLine3D(*FrameBuffer, *DepthBuffer, X1, X2, Y1, Y2, Z1, Z2, N, Color)) {
        return;
    }
    Line3DInsideSteps(X1, X2, Y1, Y2, Z1, Z2, Color);
}

void LineTo3D(TScreenPoint P, TColor Color) {
    Line3D(PenPos.X, P.X, PenPos.Y, P.Y, PenPos.Depth, P.Depth, Color);
    PenPos = P;
}

void Line2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
            TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int64_t N = StepCount(DX, DY, 0);
    if (N <= 0) {
        return;
    }
    if (N <= ShortLineLimit && DrawShortLine2D(Buffer, X1, Y1, X2, Y2, N, Color)) {
        return;
    }
    Line2DInsideSteps(Buffer, X1, Y1, X2, Y2, Color);
}

void Line3DInsideSteps(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                       std::int32_t Z1, std::int32_t Z2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int32_t DZ = Difference32(Z1, Z2);
    const std::int64_t N = StepCount(DX, DY, DZ);
    if (N > 0) {
        PlotInsideSteps(X1, Y1, Z1, DX, DY, DZ, N, Color);
    }
}

void Line2DInsideSteps(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                       std::int32_t Y2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int64_t N = StepCount(DX, DY, 0);
    if (N > 0) {
        DrawInsideSteps(Buffer, X1, Y1, DX, DY, N, Color);
    }
}

} // namespace weft
