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

// The box of two points on the picture.
TPixelRect BoxOf(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// The picture pixels that the steps of a line with an end off the picture can land on: each
// axis's coordinate moves one way from the start and stops short of the end, and with fewer
// than 2^11 steps it cannot wrap round to the picture from outside, so the box of the two
// ends, taken without the wrap and clipped to the picture, holds every step that lands on it.
TPixelRect ClippedStepBox(std::int32_t X1, std::int32_t Y1, std::int32_t DX, std::int32_t DY,
                          std::int32_t Width, std::int32_t Height) {
    const std::int64_t X2 = std::int64_t{X1} + DX;
    const std::int64_t Y2 = std::int64_t{Y1} + DY;
    const auto Low = [](std::int64_t A, std::int64_t B) {
        return static_cast<std::int32_t>(std::max<std::int64_t>(std::min(A, B), 0));
    };
    const auto High = [](std::int64_t A, std::int64_t B, std::int32_t Limit) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(std::max(A, B), Limit - 1));
    };
    return {Low(X1, X2), Low(Y1, Y2), High(X1, X2, Width), High(Y1, Y2, Height)};
}

// Where the steps of a line can land: the area to mark as written, and whether every step is
// on the picture, which spares each step its bounds test.
struct TLinePlace {
    TPixelRect Area;
    bool Inside = false;
};

TLinePlace PlaceOf(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                   std::int32_t Width, std::int32_t Height) {
    // With both ends on the picture every step lies between them, on the picture too.
    if (OnPicture(X1, Y1, Width, Height) && OnPicture(X2, Y2, Width, Height)) {
        return {BoxOf(X1, Y1, X2, Y2), true};
    }
    return {ClippedStepBox(X1, Y1, Difference32(X1, X2), Difference32(Y1, Y2), Width, Height),
            false};
}

// Index of pixel (X, Y) in the words of a buffer Width wide and Height high; the memory's
// row 0 is the bottom line.
std::ptrdiff_t WordIndex(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
    return std::ptrdiff_t{X} + std::ptrdiff_t{Height - 1 - Y} * Width;
}

template <bool Ties> std::int32_t CoordinateOf(const TAxisWalk& Axis) {
    return Ties ? Axis.AtWithTies() : Axis.At();
}

// Draws the pixel unless Depth holds a nearer (greater) depth there. Equal depths draw:
// between two lines at one depth the later one wins.
void PlotWord(std::uint32_t* Frame, std::uint32_t* Depth, std::ptrdiff_t Index, std::int32_t Z,
              std::uint32_t Bgr) {
    if (static_cast<std::int32_t>(Depth[Index]) <= Z) {
        Frame[Index] = (Frame[Index] & FourthByteMask) | Bgr;
        Depth[Index] = static_cast<std::uint32_t>(Z);
    }
}

// The common walk: every step on the picture and none on a tie. The pixel index and the depth
// follow the carries of the axes' fractions; the axis named Even moves by its whole step every
// step, so its fraction need not be walked (a line's longest axis always does).
enum class TAxis { X, Y, Z };

template <TAxis Even>
void WalkInsideDepthTested(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N,
                           std::uint32_t* Frame, std::uint32_t* Depth, std::int32_t Width,
                           std::int32_t Height, std::uint32_t Bgr) {
    std::ptrdiff_t Index = WordIndex(X.At(), Y.At(), Width, Height);
    const std::ptrdiff_t IndexStep = X.Whole() - std::ptrdiff_t{Y.Whole()} * Width;
    auto PZ = static_cast<std::uint32_t>(Z.At());
    const auto ZStep = static_cast<std::uint32_t>(Z.Whole());
    for (std::int64_t I = N; I > 0; --I) {
        PlotWord(Frame, Depth, Index, static_cast<std::int32_t>(PZ), Bgr);
        Index += IndexStep;
        if constexpr (Even != TAxis::X) {
            Index += X.AdvanceFraction() ? 1 : 0;
        }
        if constexpr (Even != TAxis::Y) {
            Index -= Y.AdvanceFraction() ? Width : 0;
        }
        PZ += ZStep;
        if constexpr (Even != TAxis::Z) {
            PZ += Z.AdvanceFraction() ? 1u : 0u;
        }
    }
}

// Any other walk: the coordinates of each step, tested against the picture when an end of
// the line lies off it.
template <bool Checked, bool Ties>
void WalkDepthTested(TAxisWalk X, TAxisWalk Y, TAxisWalk Z, std::int64_t N, std::uint32_t* Frame,
                     std::uint32_t* Depth, std::int32_t Width, std::int32_t Height,
                     std::uint32_t Bgr) {
    for (std::int64_t I = 0; I < N; ++I) {
        const std::int32_t PX = CoordinateOf<Ties>(X);
        const std::int32_t PY = CoordinateOf<Ties>(Y);
        const std::int32_t PZ = CoordinateOf<Ties>(Z);
        X.Advance();
        Y.Advance();
        Z.Advance();
        if (!Checked || OnPicture(PX, PY, Width, Height)) {
            PlotWord(Frame, Depth, WordIndex(PX, PY, Width, Height), PZ, Bgr);
        }
    }
}

template <TAxis Even>
void WalkInsidePlain(TAxisWalk X, TAxisWalk Y, std::int64_t N, std::uint32_t* Words,
                     std::int32_t Width, std::int32_t Height, std::uint32_t Bgr) {
    std::ptrdiff_t Index = WordIndex(X.At(), Y.At(), Width, Height);
    const std::ptrdiff_t IndexStep = X.Whole() - std::ptrdiff_t{Y.Whole()} * Width;
    for (std::int64_t I = N; I > 0; --I) {
        Words[Index] = (Words[Index] & FourthByteMask) | Bgr;
        Index += IndexStep;
        if constexpr (Even != TAxis::X) {
            Index += X.AdvanceFraction() ? 1 : 0;
        }
        if constexpr (Even != TAxis::Y) {
            Index -= Y.AdvanceFraction() ? Width : 0;
        }
    }
}

template <bool Checked, bool Ties>
void WalkPlain(TAxisWalk X, TAxisWalk Y, std::int64_t N, std::uint32_t* Words, std::int32_t Width,
               std::int32_t Height, std::uint32_t Bgr) {
    for (std::int64_t I = 0; I < N; ++I) {
        const std::int32_t PX = CoordinateOf<Ties>(X);
        const std::int32_t PY = CoordinateOf<Ties>(Y);
        X.Advance();
        Y.Advance();
        if (!Checked || OnPicture(PX, PY, Width, Height)) {
            const std::ptrdiff_t W = WordIndex(PX, PY, Width, Height);
            Words[W] = (Words[W] & FourthByteMask) | Bgr;
        }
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
    const TLinePlace Place = PlaceOf(X1, Y1, X2, Y2, Width, Height);
    if (Place.Area.Empty()) {
        return true;
    }
    std::uint32_t* FrameWords = Frame.WordsToWrite(Place.Area);
    std::uint32_t* DepthWords = Depth.WordsToWrite(Place.Area);
    const bool Inside = Place.Inside;
    const TAxisWalk X(X1, Difference32(X1, X2), N);
    const TAxisWalk Y(Y1, Difference32(Y1, Y2), N);
    const TAxisWalk Z(Z1, Difference32(Z1, Z2), N);
    const std::uint32_t Bgr = PixelWord(Color);
    const bool Ties = X.MayTie() || Y.MayTie() || Z.MayTie();
    if (Inside && !Ties) {
        if (X.Even()) {
            WalkInsideDepthTested<TAxis::X>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
        } else if (Y.Even()) {
            WalkInsideDepthTested<TAxis::Y>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
        } else {
            WalkInsideDepthTested<TAxis::Z>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
        }
    } else if (Inside) {
        WalkDepthTested<false, true>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
    } else if (Ties) {
        WalkDepthTested<true, true>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
    } else {
        WalkDepthTested<true, false>(X, Y, Z, N, FrameWords, DepthWords, Width, Height, Bgr);
    }
    return true;
}

bool DrawShortLine2D(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                     std::int32_t Y2, std::int64_t N, TColor Color) {
    const std::int32_t Width = Buffer.Width;
    const std::int32_t Height = Buffer.Height;
    if (Buffer.BytesPerPixel != 4) {
        return false;
    }
    const TLinePlace Place = PlaceOf(X1, Y1, X2, Y2, Width, Height);
    if (Place.Area.Empty()) {
        return true;
    }
    std::uint32_t* Words = Buffer.WordsToWrite(Place.Area);
    const bool Inside = Place.Inside;
    const TAxisWalk X(X1, Difference32(X1, X2), N);
    const TAxisWalk Y(Y1, Difference32(Y1, Y2), N);
    const std::uint32_t Bgr = PixelWord(Color);
    const bool Ties = X.MayTie() || Y.MayTie();
    if (Inside && !Ties) {
        if (X.Even()) {
            WalkInsidePlain<TAxis::X>(X, Y, N, Words, Width, Height, Bgr);
        } else {
            WalkInsidePlain<TAxis::Y>(X, Y, N, Words, Width, Height, Bgr);
        }
    } else if (Inside) {
        WalkPlain<false, true>(X, Y, N, Words, Width, Height, Bgr);
    } else if (Ties) {
        WalkPlain<true, true>(X, Y, N, Words, Width, Height, Bgr);
    } else {
        WalkPlain<true, false>(X, Y, N, Words, Width, Height, Bgr);
    }
    return true;
}

} // namespace weft
