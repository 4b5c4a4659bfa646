// An off-screen pixel buffer written directly in memory: rows bottom-up, no gap between rows.
#pragma once

#include "geometry/Color.h"

#include <algorithm>
#include <cstdint>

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

// A rectangle of picture pixels, bounds inclusive; empty when X1 > X2 or Y1 > Y2. The empty
// one made by default joins with any other to give the other.
struct TPixelRect {
    std::int32_t X1 = INT32_MAX;
    std::int32_t Y1 = INT32_MAX;
    std::int32_t X2 = INT32_MIN;
    std::int32_t Y2 = INT32_MIN;

    bool Empty() const { return X1 > X2 || Y1 > Y2; }
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

// The smallest rectangle holding A and B, each of which is either made by default or not empty.
inline TPixelRect Join(TPixelRect A, TPixelRect B) {
    return {std::min(A.X1, B.X1), std::min(A.Y1, B.Y1), std::max(A.X2, B.X2), std::max(A.Y2, B.Y2)};
}

// What a buffer held at one moment, as far as telling later what has changed since goes.
struct TBufferMark {
    std::uint64_t Clean = 0; // which whole fill the clean pixels hold; 0 for none
    TPixelRect Written;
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
        MarkWritten(Clip(Area.X1, Area.Y1, Area.X2, Area.Y2));
        return Words;
    }
    // The pixels written since the last whole-buffer fill (or since Setup) may lie only
    // inside this rectangle.
    TPixelRect WrittenArea() const { return Written; }

    // For a viewer that keeps a copy of the pixels: take a mark with each copy, and the next
    // copy need take only the pixels changed since that mark.
    TBufferMark Mark() const { return {CleanId, Written}; }
    // The pixels whose colour (every byte but the fourth of a 4-byte pixel) may differ from
    // what it was when Since was taken: the whole buffer when it has been set up or filled
    // whole with another value since, or when Since is a mark of another buffer or of none.
    TPixelRect ChangedSince(const TBufferMark& Since) const;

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
        Written = Join(Written, Area);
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
    TPixelRect Written;
};

} // namespace weft
