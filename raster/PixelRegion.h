// Rectangles of picture pixels: one, and a few that together hold what a frame wrote (the cloth,
// the logo in its corner), so that a clear or a copy of them leaves out the picture between.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace weft {

// A rectangle of picture pixels, bounds inclusive; empty when X1 > X2 or Y1 > Y2. The empty
// one made by default joins with any other to give the other.
struct TPixelRect {
    std::int32_t X1 = INT32_MAX;
    std::int32_t Y1 = INT32_MAX;
    std::int32_t X2 = INT32_MIN;
    std::int32_t Y2 = INT32_MIN;

    bool Empty() const { return X1 > X2 || Y1 > Y2; }
    std::int64_t Area() const {
        return Empty() ? 0 : (std::int64_t{X2} - X1 + 1) * (std::int64_t{Y2} - Y1 + 1);
    }
    bool Holds(const TPixelRect& Other) const {
        return X1 <= Other.X1 && Y1 <= Other.Y1 && Other.X2 <= X2 && Other.Y2 <= Y2;
    }
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

// The smallest rectangle holding A and B, each of which is either made by default or not empty.
inline TPixelRect Join(TPixelRect A, TPixelRect B) {
    return {std::min(A.X1, B.X1), std::min(A.Y1, B.Y1), std::max(A.X2, B.X2), std::max(A.Y2, B.Y2)};
}

// Whether at most Gap pixels lie between A and B (or they overlap), on both axes.
inline bool Near(const TPixelRect& A, const TPixelRect& B, std::int32_t Gap) {
    const std::int64_t Reach = std::int64_t{Gap} + 1;
    return A.X1 <= B.X2 + Reach && B.X1 <= A.X2 + Reach && A.Y1 <= B.Y2 + Reach &&
           B.Y1 <= A.Y2 + Reach;
}

// At most Most rectangles, more than Gap pixels apart from each other, that hold every
// rectangle added since the region was made or emptied. A rectangle added near one already held
// (the next line of the cloth) joins it; one far from all (the logo, away from the cloth) takes
// a rectangle of its own while there is one left, and otherwise joins the one it grows least.
class TPixelRegion {
public:
    static constexpr int Most = 4;
    // Rectangles nearer than this join: clearing or copying the few pixels between costs less
    // than another rectangle's rows.
    static constexpr std::int32_t Gap = 16;

    TPixelRegion() = default;
    explicit TPixelRegion(TPixelRect Area) { Add(Area); }

    // Area must lie inside the picture (its bounds are summed); an empty one adds nothing.
    void Add(TPixelRect Area) {
        if (Area.Empty()) {
            return;
        }
        // Most additions are lines inside the rectangle the last one went to.
        if (Count > 0 && Rects[Last].Holds(Area)) {
            return;
        }
        AddOutside(Area);
    }
    void Add(const TPixelRegion& Other) {
        for (const TPixelRect& Area : Other) {
            Add(Area);
        }
    }
    void Clear() { Count = 0; }

    bool Empty() const { return Count == 0; }
    int Size() const { return Count; }
    const TPixelRect* begin() const { return Rects.data(); }
    const TPixelRect* end() const { return Rects.data() + Count; }
    // The smallest rectangle holding the whole region; empty for an empty region.
    TPixelRect Bounds() const;
    // The pixels the region covers (its rectangles do not overlap).
    std::int64_t Area() const;
    // The work of filling every rectangle (WorkOf).
    std::int64_t Cost() const;
    bool Covers(std::int32_t X, std::int32_t Y) const {
        return std::any_of(begin(), end(), [&](const TPixelRect& R) {
            return R.X1 <= X && X <= R.X2 && R.Y1 <= Y && Y <= R.Y2;
        });
    }

private:
    void AddOutside(TPixelRect Area);
    // Joins into rectangle I every other one near it, until none is.
    void Absorb(int I);

    std::array<TPixelRect, Most> Rects{};
    int Count = 0;
    int Last = 0; // the rectangle the last addition went to
};

// The work of filling or copying the pixels of Area, counted in pixels: besides the pixels, each
// row and each rectangle costs about as much as 16 and 32 pixels do.
inline std::int64_t WorkOf(const TPixelRect& Area) {
    return Area.Empty() ? 0 : Area.Area() + 16 * (std::int64_t{Area.Y2} - Area.Y1 + 1) + 32;
}

// The boxes of what was written, one a line or less, in the order written: far fewer pixels than
// the few rectangles of a region hold when a frame's lines lie far apart (the cells of a large
// cloth). Beyond Most boxes it keeps none and says so.
class TPixelBoxes {
public:
    static constexpr std::size_t Most = 16384;

    // A line's box, as it comes.
    void Push(const TPixelRect& Area) {
        if (Boxes.size() < Most) {
            Boxes.push_back(Area);
        } else {
            Kept = false;
        }
    }
    // A box that lengthens the row of the one before (a picture drawn pixel by pixel, row by
    // row) joins it; one inside it adds nothing.
    void Add(const TPixelRect& Area) {
        if (!Boxes.empty()) {
            TPixelRect& Before = Boxes.back();
            if (Before.Holds(Area)) {
                return;
            }
            if (Area.Y1 == Before.Y1 && Area.Y2 == Before.Y2 && Area.X1 <= Before.X2 + 1 &&
                Area.X1 >= Before.X1) {
                Before.X2 = Area.X2;
                return;
            }
        }
        Push(Area);
    }
    void Clear() {
        Boxes.clear();
        Kept = true;
    }

    // False once more boxes were added than are kept.
    bool Known() const { return Kept; }
    const std::vector<TPixelRect>& List() const { return Boxes; }
    // The work of filling every box (WorkOf), a pixel held by two boxes counted twice.
    std::int64_t Cost() const;
    // Whether filling every box is less work than Other, which it looks at only when the count
    // of boxes alone leaves it open.
    bool CheaperThan(std::int64_t Other) const {
        return Kept && static_cast<std::int64_t>(Boxes.size()) * WorkOf({0, 0, 0, 0}) < Other &&
               Cost() < Other;
    }

private:
    std::vector<TPixelRect> Boxes;
    bool Kept = true;
};

// Marks on a grid of square tiles, given back as bands: for each row of tiles from the top, each
// run of marked tiles from the left as one rectangle, clipped to the picture. Bands are what a
// windowing system's region is made of, so many small changes far apart (the lines of a large
// cloth) can be shown without the picture between them.
class TPixelTiles {
public:
    static constexpr int Shift = 4; // tiles of 16 x 16 pixels

    // Width x Height pixels, no tile marked.
    void Reset(std::int32_t Width, std::int32_t Height);
    bool SizedFor(std::int32_t W, std::int32_t H) const { return W == Width && H == Height; }
    // Area must lie inside the picture.
    void Mark(const TPixelRect& Area);
    // Replaces Bands with the bands of the marked tiles, and unmarks them.
    void TakeBands(std::vector<TPixelRect>& Bands);

private:
    std::vector<std::uint8_t> Marks; // row by row from the top
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Columns = 0;
    TPixelRect Marked; // the tiles marked lie inside, in tile coordinates
};

} // namespace weft
