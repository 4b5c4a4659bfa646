#include "raster/ShortLines.h"

#include "raster/LineSteps.h"

#include <algorithm>
#include <cstddef>

namespace weft {

namespace {

// The box of a line's two ends, when it lies on the picture: then every step does, since each
// axis's coordinate moves one way from the start and stops short of the end. A line with an
// end off the picture is left to the walk of the steps inside.
bool BoxOnPicture(std::int32_t X1, std::int32_t Y1, std::int32_t DX, std::int32_t DY,
                  std::int32_t Width, std::int32_t Height, TPixelRect& Box) {
    const std::int64_t X2 = std::int64_t{X1} + DX;
    const std::int64_t Y2 = std::int64_t{Y1} + DY;
    const std::int64_t Left = std::min<std::int64_t>(X1, X2);
    const std::int64_t Right = std::max<std::int64_t>(X1, X2);
    const std::int64_t Top = std::min<std::int64_t>(Y1, Y2);
    const std::int64_t Bottom = std::max<std::int64_t>(Y1, Y2);
    if (Left < 0 || Top < 0 || Right >= Width || Bottom >= Height) {
        return false;
    }
    Box = {static_cast<std::int32_t>(Left), static_cast<std::int32_t>(Top),
           static_cast<std::int32_t>(Right), static_cast<std::int32_t>(Bottom)};
    return true;
}

// Index of pixel (X, Y) in the words of a buffer Width wide and Height high; the memory's
// row 0 is the bottom line.
std::ptrdiff_t WordIndex(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
    return std::ptrdiff_t{X} + std::ptrdiff_t{Height - 1 - Y} * Width;
}

// What a step writes, into buffers of 4-byte pixels held as words. A depth-tested step draws
// its pixel unless Depth holds a nearer (greater) depth there; equal depths draw, so that
// between two lines at one depth the later one wins. A plain step has no depth: its line's
// depth axis is never walked.
struct TDepthTestedWords {
    static constexpr bool HasDepth = true;
    std::uint32_t* Frame;
    std::uint32_t* Depth;

    void Plot(std::ptrdiff_t Index, std::int32_t Z, std::uint32_t Bgr) const {
        if (static_cast<std::int32_t>(Depth[Index]) <= Z) {
            Frame[Index] = (Frame[Index] & FourthByteMask) | Bgr;
            Depth[Index] = static_cast<std::uint32_t>(Z);
        }
    }
};

struct TPlainWords {
    static constexpr bool HasDepth = false;
    std::uint32_t* Words;

    void Plot(std::ptrdiff_t Index, std::int32_t, std::uint32_t Bgr) const {
        Words[Index] = (Words[Index] & FourthByteMask) | Bgr;
    }
};

// The common walk: every step on the picture and none on a tie. The pixel index and the depth
// follow the carries of the axes' fractions; the axis named Even moves by its whole step every
// step, so its fraction need not be walked (a line's longest axis always does).
enum class TAxis { X, Y, Z };

template <TAxis Even, typename TWords>
void WalkIndex(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, TWords Words,
               std::int32_t Width, std::int32_t Height, std::uint32_t Bgr) {
    std::ptrdiff_t Index = WordIndex(X.At(), Y.At(), Width, Height);
    const std::ptrdiff_t IndexStep = X.Whole() - std::ptrdiff_t{Y.Whole()} * Width;
    auto PZ = static_cast<std::uint32_t>(Z.At());
    const auto ZStep = static_cast<std::uint32_t>(Z.Whole());
    for (std::int64_t I = N; I > 0; --I) {
        Words.Plot(Index, static_cast<std::int32_t>(PZ), Bgr);
        Index += IndexStep;
        if constexpr (Even != TAxis::X) {
            Index += X.AdvanceFraction() ? 1 : 0;
        }
        if constexpr (Even != TAxis::Y) {
            Index -= Y.AdvanceFraction() ? Width : 0;
        }
        if constexpr (TWords::HasDepth) {
            PZ += ZStep;
            if constexpr (Even != TAxis::Z) {
                PZ += Z.AdvanceFraction() ? 1u : 0u;
            }
        }
    }
}

// A line whose step can land half way between two pixels: the coordinates of each step, an
// odd offset from the start going down to the even one at a tie.
template <typename TWords>
void WalkWithTies(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, TWords Words,
                  std::int32_t Width, std::int32_t Height, std::uint32_t Bgr) {
    for (std::int64_t I = 0; I < N; ++I) {
        const std::int32_t PX = X.AtWithTies();
        const std::int32_t PY = Y.AtWithTies();
        X.Advance();
        Y.Advance();
        std::int32_t PZ = 0;
        if constexpr (TWords::HasDepth) {
            PZ = Z.AtWithTies();
            Z.Advance();
        }
        Words.Plot(WordIndex(PX, PY, Width, Height), PZ, Bgr);
    }
}

// The walk that fits the line, whose steps all land on the picture. Z of a plain line is a
// walk that stands still.
template <typename TWords>
void WalkShortLine(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, TWords Words,
                   std::int32_t Width, std::int32_t Height, std::uint32_t Bgr) {
    if (X.MayTie() || Y.MayTie() || Z.MayTie()) {
        WalkWithTies(X, Y, Z, N, Words, Width, Height, Bgr);
    } else if (X.Even()) {
        WalkIndex<TAxis::X>(X, Y, Z, N, Words, Width, Height, Bgr);
    } else if (Y.Even() || !TWords::HasDepth) {
        WalkIndex<TAxis::Y>(X, Y, Z, N, Words, Width, Height, Bgr);
    } else {
        WalkIndex<TAxis::Z>(X, Y, Z, N, Words, Width, Height, Bgr);
    }
}

} // namespace

bool PlotShortLine3D(BMFast& Frame, BMFast& Depth, std::int32_t X1, std::int32_t X2,
                     std::int32_t Y1, std::int32_t Y2, std::int32_t Z1, std::int32_t Z2,
                     std::int64_t N, TColor Color) {
    const std::int32_t Width = Frame.Width;
    const std::int32_t Height = Frame.Height;
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    TPixelRect Box;
    if (Frame.BytesPerPixel != 4 || Depth.BytesPerPixel != 4 || Depth.Width != Width ||
        Depth.Height != Height || !BoxOnPicture(X1, Y1, DX, DY, Width, Height, Box)) {
        return false;
    }
    const TDepthTestedWords Words{Frame.WordsToWrite(Box), Depth.WordsToWrite(Box)};
    WalkShortLine(TAxisWalk(X1, DX, N), TAxisWalk(Y1, DY, N),
                  TAxisWalk(Z1, Difference32(Z1, Z2), N), N, Words, Width, Height,
                  PixelWord(Color));
    return true;
}

bool DrawShortLine2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int64_t N, TColor Color) {
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    TPixelRect Box;
    if (Buffer.BytesPerPixel != 4 ||
        !BoxOnPicture(X1, Y1, DX, DY, Buffer.Width, Buffer.Height, Box)) {
        return false;
    }
    WalkShortLine(TAxisWalk(X1, DX, N), TAxisWalk(Y1, DY, N), TAxisWalk(), N,
                  TPlainWords{Buffer.WordsToWrite(Box)}, Buffer.Width, Buffer.Height,
                  PixelWord(Color));
    return true;
}

} // namespace weft
