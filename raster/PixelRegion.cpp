#include "raster/PixelRegion.h"

namespace weft {

TPixelRect TPixelRegion::Bounds() const {
    TPixelRect All;
    for (const TPixelRect& Area : *this) {
        All = Join(All, Area);
    }
    return All;
}

std::int64_t TPixelRegion::Area() const {
    std::int64_t Sum = 0;
    for (const TPixelRect& Area : *this) {
        Sum += Area.Area();
    }
    return Sum;
}

std::int64_t TPixelRegion::Cost() const {
    std::int64_t Sum = 0;
    for (const TPixelRect& Area : *this) {
        Sum += WorkOf(Area);
    }
    return Sum;
}

std::int64_t TPixelBoxes::Cost() const {
    std::int64_t Sum = 0;
    for (const TPixelRect& Area : Boxes) {
        Sum += WorkOf(Area);
    }
    return Sum;
}

void TPixelRegion::AddOutside(TPixelRect Area) {
    for (int I = 0; I < Count; ++I) {
        if (Near(Rects[I], Area, Gap)) {
            Rects[I] = Join(Rects[I], Area);
            Absorb(I);
            return;
        }
    }
    if (Count < Most) {
        Rects[Count] = Area;
        Last = Count++;
        return;
    }
    // Every rectangle is taken and far away: the one that grows least takes it.
    int Best = 0;
    std::int64_t LeastGrowth = INT64_MAX;
    for (int I = 0; I < Count; ++I) {
        const std::int64_t Growth = Join(Rects[I], Area).Area() - Rects[I].Area();
        if (Growth < LeastGrowth) {
            LeastGrowth = Growth;
            Best = I;
        }
    }
    Rects[Best] = Join(Rects[Best], Area);
    Absorb(Best);
}

void TPixelRegion::Absorb(int I) {
    for (bool Joined = true; Joined;) {
        Joined = false;
        for (int J = 0; J < Count; ++J) {
            if (J != I && Near(Rects[I], Rects[J], Gap)) {
                Rects[I] = Join(Rects[I], Rects[J]);
                // The last rectangle fills the place of the one joined.
                --Count;
                if (I == Count) {
                    I = J;
                }
                Rects[J] = Rects[Count];
                Joined = true;
                break;
            }
        }
    }
    Last = I;
}

void TPixelTiles::Reset(std::int32_t NewWidth, std::int32_t NewHeight) {
    Width = std::max(NewWidth, 0);
    Height = std::max(NewHeight, 0);
    Columns = (Width + (1 << Shift) - 1) >> Shift;
    const std::int32_t Rows = (Height + (1 << Shift) - 1) >> Shift;
    Marks.assign(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows), 0);
    Marked = {};
}

void TPixelTiles::Mark(const TPixelRect& Area) {
    if (Area.Empty()) {
        return;
    }
    const TPixelRect Tiles{Area.X1 >> Shift, Area.Y1 >> Shift, Area.X2 >> Shift, Area.Y2 >> Shift};
    for (std::int32_t Row = Tiles.Y1; Row <= Tiles.Y2; ++Row) {
        std::uint8_t* First = &Marks[static_cast<std::size_t>(Row) * Columns + Tiles.X1];
        std::fill(First, First + (Tiles.X2 - Tiles.X1 + 1), std::uint8_t{1});
    }
    Marked = Join(Marked, Tiles);
}

void TPixelTiles::TakeBands(std::vector<TPixelRect>& Bands) {
    Bands.clear();
    for (std::int32_t Row = Marked.Y1; Row <= Marked.Y2; ++Row) {
        std::uint8_t* Line = &Marks[static_cast<std::size_t>(Row) * Columns];
        const std::int32_t Top = Row << Shift;
        const std::int32_t Bottom = std::min(Top + (1 << Shift), Height) - 1;
        for (std::int32_t Column = Marked.X1; Column <= Marked.X2;) {
            if (Line[Column] == 0) {
                ++Column;
                continue;
            }
            const std::int32_t Start = Column;
            while (Column <= Marked.X2 && Line[Column] != 0) {
                Line[Column++] = 0;
            }
            Bands.push_back({Start << Shift, Top, std::min(Column << Shift, Width) - 1, Bottom});
        }
    }
    Marked = {};
}

} // namespace weft
