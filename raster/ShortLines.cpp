#include "raster/ShortLines.h"

#include "raster/LineSteps.h"

#include <algorithm>
#include <cstddef>

namespace weft {

namespace {

bool OnPicture(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
    return static_cast<std::uint32_t>(X) < static_cast<std::uint32_t>(Width) &&
           static_cast<std::uint32_t>(Y) < static_cast<std::uint32_t>(Height);
}

// Where the steps of a line can land: the area to mark as written, and whether every step is
// on the picture, which spares each step its bounds test. Each axis's coordinate moves one way
// from the start and stops short of the end, and with fewer than 2^11 steps it cannot wrap
// round to the picture from outside, so the box of the two ends, taken without the wrap and
// clipped to the picture, holds every step that lands on it.
struct TLinePlace {
    TPixelRect Area;
    bool Inside = false;
};

TLinePlace PlaceOf(std::int32_t X1, std::int32_t Y1, std::int32_t DX, std::int32_t DY,
                   std::int32_t Width, std::int32_t Height) {
    const std::int64_t X2 = std::int64_t{X1} + DX;
    const std::int64_t Y2 = std::int64_t{Y1} + DY;
    // Each lower bound is at most the start and each upper one at least it: all fit 32 bits.
    const std::int64_t Left = std::min<std::int64_t>(X1, X2);
    const std::int64_t Right = std::max<std::int64_t>(X1, X2);
    const std::int64_t Top = std::min<std::int64_t>(Y1, Y2);
    const std::int64_t Bottom = std::max<std::int64_t>(Y1, Y2);
    const TPixelRect Area{static_cast<std::int32_t>(std::max<std::int64_t>(Left, 0)),
                          static_cast<std::int32_t>(std::max<std::int64_t>(Top, 0)),
                          static_cast<std::int32_t>(std::min<std::int64_t>(Right, Width - 1)),
                          static_cast<std::int32_t>(std::min<std::int64_t>(Bottom, Height - 1))};
    return {Area, Left >= 0 && Top >= 0 && Right < Width && Bottom < Height};
}

// Index of pixel (X, Y) in the words of a buffer Width wide and Height high; the memory's
// row 0 is the bottom line.
std::ptrdiff_t WordIndex(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
    return std::ptrdiff_t{X} + std::ptrdiff_t{Height - 1 - Y} * Width;
}

template <bool Ties> std::int32_t CoordinateOf(const TAxisWalk& Axis) {
    return Ties ? Axis.AtWithTies() : Axis.At();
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
void WalkInside(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, TWords Words,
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

// Any other walk: the coordinates of each step, tested against the picture when an end of
// the line lies off it.
template <bool Checked, bool Ties, typename TWords>
void Walk(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, TWords Words, std::int32_t Width,
          std::int32_t Height, std::uint32_t Bgr) {
    for (std::int64_t I = 0; I < N; ++I) {
        const std::int32_t PX = CoordinateOf<Ties>(X);
        const std::int32_t PY = CoordinateOf<Ties>(Y);
        X.Advance();
        Y.Advance();
        std::int32_t PZ = 0;
        if constexpr (TWords::HasDepth) {
            PZ = CoordinateOf<Ties>(Z);
            Z.Advance();
        }
        if (!Checked || OnPicture(PX, PY, Width, Height)) {
            Words.Plot(WordIndex(PX, PY, Width, Height), PZ, Bgr);
        }
    }
}

// The walk that fits the line. Z of a plain line is a walk that stands still.
template <typename TWords>
void WalkShortLine(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, bool Inside, TWords Words,
                   std::int32_t Width, std::int32_t Height, std::uint32_t Bgr) {
    const bool Ties = X.MayTie() || Y.MayTie() || Z.MayTie();
    if (Inside && !Ties) {
        if (X.Even()) {
            WalkInside<TAxis::X>(X, Y, Z, N, Words, Width, Height, Bgr);
        } else if (Y.Even() || !TWords::HasDepth) {
            WalkInside<TAxis::Y>(X, Y, Z, N, Words, Width, Height, Bgr);
        } else {
            WalkInside<TAxis::Z>(X, Y, Z, N, Words, Width, Height, Bgr);
        }
    } else if (Inside) {
        Walk<false, true>(X, Y, Z, N, Words, Width, Height, Bgr);
    } else if (Ties) {
        Walk<true, true>(X, Y, Z, N, Words, Width, Height, Bgr);
    } else {
        Walk<true, false>(X, Y, Z, N, Words, Width, Height, Bgr);
    }
}

} // namespace

bool PlotShortLine3D(BMFast& Frame, BMFast& Depth, std::int32_t X1, std::int32_t X2,
                     std::int32_t Y1, std::int32_t Y2, std::int32_t Z1, std::int32_t Z2,
                     std::int64_t N, TColor Color) {
    const std::int32_t Width = Frame.Width;
    const std::int32_t Height = Frame.Height;
    if (Frame.BytesPerPixel != 4 || Depth.BytesPerPixel != 4 || Depth.Width != Width ||
        Depth.Height != Height) {
        return false;
    }
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const TLinePlace Place = PlaceOf(X1, Y1, DX, DY, Width, Height);
    if (Place.Area.Empty()) {
        return true;
    }
    const TDepthTestedWords Words{Frame.WordsToWrite(Place.Area), Depth.WordsToWrite(Place.Area)};
    WalkShortLine(TAxisWalk(X1, DX, N), TAxisWalk(Y1, DY, N),
                  TAxisWalk(Z1, Difference32(Z1, Z2), N), N, Place.Inside, Words, Width, Height,
                  PixelWord(Color));
    return true;
}

bool DrawShortLine2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int64_t N, TColor Color) {
    const std::int32_t Width = Buffer.Width;
    const std::int32_t Height = Buffer.Height;
    if (Buffer.BytesPerPixel != 4) {
        return false;
    }
    const std::int32_t DX = Difference32(X1, X2);
    const std::int32_t DY = Difference32(Y1, Y2);
    const TLinePlace Place = PlaceOf(X1, Y1, DX, DY, Width, Height);
    if (Place.Area.Empty()) {
        return true;
    }
    WalkShortLine(TAxisWalk(X1, DX, N), TAxisWalk(Y1, DY, N), TAxisWalk(), N, Place.Inside,
                  TPlainWords{Buffer.WordsToWrite(Place.Area)}, Width, Height, PixelWord(Color));
    return true;
}

} // namespace weft
