// An off-screen pixel buffer written directly in memory: rows bottom-up, no gap between rows.
#pragma once

#include "geometry/Color.h"
#include "raster/PixelRegion.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace weft {

class BMFast;

// Where a finished frame goes: the window implements it to show the buffer's pixels.
class TPresentTarget {
public:
    virtual ~TPresentTarget() = default;
    // Shows the whole of Source with its top-left corner at (X, Y) of the target.
    virtual void Present(const BMFast& Source, std::int32_t X, std::int32_t Y) = 0;
};

// The first three bytes of a 4-byte pixel holding Color (blue, green, red), as a word read
// from the pixel memory; the fourth byte is the word's top byte.
inline std::uint32_t PixelWord(TColor Color) {
    return (Color >> 16 & 0xFFu) | (Color & 0xFF00u) | (Color & 0xFFu) << 16;
}
inline constexpr std::uint32_t FourthByteMask = 0xFF000000u;

// What a buffer held at one moment, as far as telling later what has changed since goes.
struct TBufferMark {
    std::uint64_t Clean = 0; // which whole fill the clean pixels hold; 0 for none
    TPixelRegion Written;
    TPixelBoxes Boxes; // what Written holds, box by box
};

class BMFast {
public:
    BMFast() = default;
    ~BMFast();
    BMFast(const BMFast&) = delete;
    BMFast& operator=(const BMFast&) = delete;

    // Width is W rounded down to a multiple of 4; every pixel byte starts at zero.
    void Setup(std::int32_t W, std::int32_t H, std::int32_t B);
    void Release();
    void CopyTo(TPresentTarget& Dest, std::int32_t X, std::int32_t Y) const;

    // Byte offset of picture pixel (X, Y) from Pixels: memory row 0 is the bottom line.
    std::int32_t Offset(std::int32_t X, std::int32_t Y) const;
    void SetPixel(std::int32_t X, std::int32_t Y, TColor Color);
    void SetRaw(std::int32_t X, std::int32_t Y, std::int32_t Value);
    // The raw value at (X, Y), or -1 when its offset lies outside the pixel memory.
    std::int32_t GetRaw(std::int32_t X, std::int32_t Y) const;
    // A fill of the whole buffer that repeats the previous one rewrites only the pixels
    // written since: every other pixel still holds what it would write.
    void FillRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor Color);
    void FillRaw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                 std::int32_t Value);

    // For drawing code that writes 4-byte pixels itself: records Area (clipped to the buffer)
    // as written, so that the next whole-buffer fill restores it, and gives the pixel memory
    // as one word a pixel, at the index Offset / 4. The caller writes nothing outside Area
    // and keeps the fourth byte of every pixel. Null for pixels of other sizes.
    std::uint32_t* WordsToWrite(TPixelRect Area) {
        if (BytesPerPixel != 4) {
            return nullptr;
        }
        const TPixelRect Inside = Clip(Area.X1, Area.Y1, Area.X2, Area.Y2);
        if (!Inside.Empty()) {
            Boxes.Push(Inside);
            JoinRun(Inside);
        }
        return Words;
    }
    // The pixels written since the last whole-buffer fill (or since Setup) may lie only
    // inside this region, and inside these boxes when they are known.
    TPixelRegion WrittenArea() const {
        TPixelRegion Region = Written;
        Region.Add(Run);
        return Region;
    }
    const TPixelBoxes& WrittenBoxes() const { return Boxes; }

    // For a viewer that keeps a copy of the pixels: take a mark with each copy, and the next
    // copy need take only the pixels changed since that mark.
    TBufferMark Mark() const { return {CleanId, WrittenArea(), Boxes}; }
    // The pixels whose colour (every byte but the fourth of a 4-byte pixel) may differ from
    // what it was when Since was taken: what was written before the mark or since, or the
    // whole buffer when it has been set up or filled whole with another value since, or when
    // Since is a mark of another buffer or of none.
    TPixelRegion ChangedSince(const TBufferMark& Since) const;
    // The same box by box, into Boxes (each box lies inside one rectangle of ChangedSince), where
    // the boxes hold fewer pixels than those rectangles (the lines of a large cloth leave most of
    // its box untouched): false when they do not or are not known, and then ChangedSince tells.
    bool ChangedBoxesSince(const TBufferMark& Since, std::vector<TPixelRect>& Boxes) const;

    std::int32_t Width = 0;         // pixels; a multiple of 4
    std::int32_t Height = 0;        // pixels
    std::int32_t Size = 0;          // bytes of pixel memory
    std::int32_t BytesPerPixel = 0; // 1 to 4; the system uses 4
    // First byte of the bottom row; bytes are blue, green, red. Read-only: every write goes
    // through the operations above, which keep track of what the next clear must restore.
    const std::uint8_t* Pixels = nullptr;
    bool Ready = false;

private:
    enum class TFillKind { None, Colour, Raw };

    void MarkWritten(TPixelRect Area) {
        if (Area.Empty()) {
            return;
        }
        Boxes.Add(Area);
        JoinRun(Area);
    }
    // Cheap enough for every line: most areas join the run of those near each other (the
    // lines of the cloth, the rows of the logo), which joins the region when one comes far away.
    void JoinRun(const TPixelRect& Area) {
        if (Near(Run, Area, TPixelRegion::Gap)) {
            Run = Join(Run, Area);
        } else {
            Written.Add(Run);
            Run = Area;
        }
    }
    // A rectangle reaching outside covers only the pixels inside.
    TPixelRect Clip(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) const {
        return {std::max(X1, 0), std::max(Y1, 0), std::min(X2, Width - 1),
                std::min(Y2, Height - 1)};
    }
    bool IsWhole(TPixelRect Area) const;
    // Runs Write over the pixels of Area, which lies inside the buffer.
    template <typename TWrite> void ForEachPixel(TPixelRect Area, TWrite Write);
    template <typename TWriteRow> void ForEachRow(TPixelRect Area, TWriteRow WriteRow);
    void FillArea(TPixelRect Area, TFillKind Kind, std::uint32_t Value);
    void Fill(TPixelRect Area, TFillKind Kind, std::uint32_t Value);

    // The pixel memory, whole words so that 4-byte pixels can be read and written as words.
    std::uint32_t* Words = nullptr;
    // Gives CleanKind and CleanValue an identity no other state of any buffer shares.
    void NewCleanState(TFillKind Kind, std::uint32_t Value);

    // No 4-byte pixel has a fourth byte other than zero: a colour fill can write whole words.
    bool FourthBytesZero = true;
    // The last fill of the whole buffer: outside Written every pixel holds what it wrote.
    TFillKind CleanKind = TFillKind::None;
    std::uint32_t CleanValue = 0;
    std::uint64_t CleanId = 0;
    TPixelRegion Written; // with Run, all that was written since that fill
    TPixelRect Run;
    TPixelBoxes Boxes;
};

} // namespace weft
