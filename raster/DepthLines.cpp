#include "raster/DepthLines.h"

#include "raster/FrameBuffers.h"
#include "raster/LineSteps.h"
#include "raster/ShortLines.h"

#include <algorithm>
#include <cstdlib>

namespace weft {

TScreenPoint PenPos;

namespace {

// A line of N steps: N is the largest of the absolute differences, so the depth difference
// counts as fully as the screen differences. N = 0 (both ends equal) draws nothing.
struct TLine3D {
    std::int64_t N = 0;
    TLineAxis X;
    TLineAxis Y;
    TLineAxis Z;
};

struct TLine2D {
    std::int64_t N = 0;
    TLineAxis X;
    TLineAxis Y;
};

TLine3D MakeLine3D(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                   std::int32_t Z1, std::int32_t Z2) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int32_t DZ = Difference32(Z1, Z2);
    TLine3D L;
    L.N = std::max({std::llabs(DX), std::llabs(DY), std::llabs(DZ)});
    if (L.N > 0) {
        L.X = MakeLineAxis(X1, DX, L.N);
        L.Y = MakeLineAxis(Y1, DY, L.N);
        L.Z = MakeLineAxis(Z1, DZ, L.N);
    }
    return L;
}

TLine2D MakeLine2D(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    TLine2D L;
    L.N = std::max(std::llabs(DX), std::llabs(DY));
    if (L.N > 0) {
        L.X = MakeLineAxis(X1, DX, L.N);
        L.Y = MakeLineAxis(Y1, DY, L.N);
    }
    return L;
}

TStepRange StepsOnPicture(const TLineAxis& X, const TLineAxis& Y, std::int64_t N,
                          std::int32_t Width, std::int32_t Height) {
    return StepsInside(Y, StepsInside(X, {0, N}, Width), Height);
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

namespace {

void PlotEveryStep(const TLine3D& L, TColor Color) {
    for (std::int64_t I = 0; I < L.N; ++I) {
        PlotDepth(L.X.At(I), L.Y.At(I), L.Z.At(I), Color);
    }
}

void PlotInsideSteps(const TLine3D& L, TColor Color) {
    if (!FrameBuffer || !DepthBuffer || L.N <= 0) {
        return;
    }
    // A step outside both buffers changes neither; the two are always of one size, but the
    // larger of each extent keeps every step that either could take.
    const TStepRange Inside =
        StepsOnPicture(L.X, L.Y, L.N, std::max(FrameBuffer->Width, DepthBuffer->Width),
                       std::max(FrameBuffer->Height, DepthBuffer->Height));
    // Steps on one pixel draw it once at their nearest depth: the pixel ends with the nearest
    // depth that passes, in the line's one colour, just as when each step is plotted in turn.
    // This keeps a line whose depth difference dwarfs its length on the screen from plotting
    // one pixel billions of times.
    for (std::int64_t I = Inside.First; I < Inside.Last;) {
        std::int64_t Next = I + 1;
        if (Next < Inside.Last && L.X.Unwrapped(Next) == L.X.Unwrapped(I) &&
            L.Y.Unwrapped(Next) == L.Y.Unwrapped(I)) {
            Next = std::min(NextChange(L.X, I, Inside.Last), NextChange(L.Y, I, Inside.Last));
        }
        PlotDepth(L.X.At(I), L.Y.At(I), GreatestAt(L.Z, I, Next), Color);
        I = Next;
    }
}

void DrawEveryStep(BMFast& Buffer, const TLine2D& L, TColor Color) {
    for (std::int64_t I = 0; I < L.N; ++I) {
        Buffer.SetPixel(L.X.At(I), L.Y.At(I), Color);
    }
}

void DrawInsideSteps(BMFast& Buffer, const TLine2D& L, TColor Color) {
    if (L.N <= 0) {
        return;
    }
    // The longer axis moves one pixel a step, so no more steps remain than the buffer is long.
    const TStepRange Inside = StepsOnPicture(L.X, L.Y, L.N, Buffer.Width, Buffer.Height);
    for (std::int64_t I = Inside.First; I < Inside.Last; ++I) {
        Buffer.SetPixel(L.X.At(I), L.Y.At(I), Color);
    }
}

} // namespace

void Line3D(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2, std::int32_t Z1,
            std::int32_t Z2, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int32_t DZ = Difference32(Z1, Z2);
    const std::int64_t N = std::max({std::llabs(DX), std::llabs(DY), std::llabs(DZ)});
    if (N <= 0) {
        return;
    }
    if (N <= ShortLineLimit && FrameBuffer && DepthBuffer &&
        PlotShortLine3D(*FrameBuffer, *DepthBuffer, X1, X2, Y1, Y2, Z1, Z2, N, Color)) {
        return;
    }
    const TLine3D L = MakeLine3D(X1, X2, Y1, Y2, Z1, Z2);
    if (L.N <= EveryStepLineLimit) {
        PlotEveryStep(L, Color);
    } else {
        PlotInsideSteps(L, Color);
    }
}

void LineTo3D(TScreenPoint P, TColor Color) {
    Line3D(PenPos.X, P.X, PenPos.Y, P.Y, PenPos.Depth, P.Depth, Color);
    PenPos = P;
}

void Line2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
            TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const std::int64_t N = std::max(std::llabs(DX), std::llabs(DY));
    if (N <= 0) {
        return;
    }
    if (N <= ShortLineLimit && DrawShortLine2D(Buffer, X1, Y1, X2, Y2, N, Color)) {
        return;
    }
    const TLine2D L = MakeLine2D(X1, Y1, X2, Y2);
    if (L.N <= EveryStepLineLimit) {
        DrawEveryStep(Buffer, L, Color);
    } else {
        DrawInsideSteps(Buffer, L, Color);
    }
}

void Line3DEveryStep(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                     std::int32_t Z1, std::int32_t Z2, TColor Color) {
    PlotEveryStep(MakeLine3D(X1, X2, Y1, Y2, Z1, Z2), Color);
}

void Line3DInsideSteps(std::int32_t X1, std::int32_t X2, std::int32_t Y1, std::int32_t Y2,
                       std::int32_t Z1, std::int32_t Z2, TColor Color) {
    PlotInsideSteps(MakeLine3D(X1, X2, Y1, Y2, Z1, Z2), Color);
}

void Line2DEveryStep(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, TColor Color) {
    DrawEveryStep(Buffer, MakeLine2D(X1, Y1, X2, Y2), Color);
}

void Line2DInsideSteps(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                       std::int32_t Y2, TColor Color) {
    DrawInsideSteps(Buffer, MakeLine2D(X1, Y1, X2, Y2), Color);
}

} // namespace weft
