#include "raster/FastBitmap.h"

#include "raster/WordRows.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

namespace weft {

// A 4-byte pixel read as a word has its first byte (blue) lowest.
static_assert(std::endian::native == std::endian::little);

namespace {

// The bytes a colour writes: blue, green, red, the order of the pixel memory.
void StoreColor(std::uint8_t* Pixel, TColor Color) {
    Pixel[0] = static_cast<std::uint8_t>(Color >> 16);
    Pixel[1] = static_cast<std::uint8_t>(Color >> 8);
    Pixel[2] = static_cast<std::uint8_t>(Color);
}

// The first Count bytes of Value, low byte first.
void StoreRaw(std::uint8_t* Pixel, std::int32_t Value, std::int32_t Count) {
    const auto Bits = static_cast<std::uint32_t>(Value);
    if (Count == 4) {
        std::memcpy(Pixel, &Bits, 4);
        return;
    }
    for (std::int32_t I = 0; I < Count; ++I) {
        Pixel[I] = static_cast<std::uint8_t>(Bits >> (8 * I));
    }
}

} // namespace

BMFast::~BMFast() {
    if (Ready) {
        Release();
    }
}

void BMFast::Setup(std::int32_t W, std::int32_t H, std::int32_t B) {
    Release();
    if (B < 1 || B > 4) {
        throw std::invalid_argument("BMFast::Setup: a pixel has 1 to 4 bytes");
    }
    // A paint box collapsed to nothing (or less) gives an empty buffer, on which every
    // operation is a no-op.
    const std::int32_t NewWidth = std::max(W, 0) / 4 * 4;
    const std::int32_t NewHeight = std::max(H, 0);
    const std::int64_t RowBytes = std::int64_t{B} * NewWidth;
    // Offsets are 32-bit: memory they cannot address cannot be a buffer.
    if (NewHeight != 0 && RowBytes > INT32_MAX / NewHeight) {
        throw std::bad_alloc();
    }
    Width = NewWidth;
    Height = NewHeight;
    BytesPerPixel = B;
    Size = static_cast<std::int32_t>(RowBytes * NewHeight);
    Words = new std::uint32_t[(static_cast<std::size_t>(Size) + 3) / 4]();
    Pixels = reinterpret_cast<const std::uint8_t*>(Words);
    // All bytes zero: what a fill of the raw value 0 writes.
    NewCleanState(TFillKind::Raw, 0);
    FourthBytesZero = true;
    Written.Clear();
    Run = {};
    Boxes.Clear();
    Ready = true;
}

void BMFast::Release() {
    delete[] Words;
    // An empty buffer is what is left: nothing can reach the memory just given back.
    Words = nullptr;
    Pixels = nullptr;
    Width = 0;
    Height = 0;
    Size = 0;
    NewCleanState(TFillKind::None, 0);
    Written.Clear();
    Run = {};
    Boxes.Clear();
    Ready = false;
}

void BMFast::CopyTo(TPresentTarget& Dest, std::int32_t X, std::int32_t Y) const {
    // Only colour pixels can be shown.
    if (Ready && (BytesPerPixel == 3 || BytesPerPixel == 4)) {
        Dest.Present(*this, X, Y);
    }
}

std::int32_t BMFast::Offset(std::int32_t X, std::int32_t Y) const {
    // 32-bit arithmetic that wraps: unsigned, where wrapping is defined.
    const auto Index = static_cast<std::uint32_t>(X) +
                       (static_cast<std::uint32_t>(Height) - 1u - static_cast<std::uint32_t>(Y)) *
                           static_cast<std::uint32_t>(Width);
    return static_cast<std::int32_t>(Index * static_cast<std::uint32_t>(BytesPerPixel));
}

void BMFast::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
    if (X < 0 || X >= Width || Y < 0 || Y >= Height) {
        return;
    }
    MarkWritten({X, Y, X, Y});
    std::uint8_t* Pixel = reinterpret_cast<std::uint8_t*>(Words) + Offset(X, Y);
    if (BytesPerPixel >= 3) {
        StoreColor(Pixel, Color);
    } else {
        Pixel[0] = static_cast<std::uint8_t>(Color);
    }
}

void BMFast::SetRaw(std::int32_t X, std::int32_t Y, std::int32_t Value) {
    if (X < 0 || X >= Width || Y < 0 || Y >= Height) {
        return;
    }
    MarkWritten({X, Y, X, Y});
    if (BytesPerPixel == 4 && (static_cast<std::uint32_t>(Value) & FourthByteMask) != 0) {
        FourthBytesZero = false;
    }
    StoreRaw(reinterpret_cast<std::uint8_t*>(Words) + Offset(X, Y), Value, BytesPerPixel);
}

std::int32_t BMFast::GetRaw(std::int32_t X, std::int32_t Y) const {
    // One test on the linear offset: a point just off one edge reads a pixel of the next
    // line. The whole pixel must fit, which only a wrapped offset of 3-byte pixels can break.
    const std::int32_t At = Offset(X, Y);
    if (At < 0 || std::int64_t{At} + BytesPerPixel > Size) {
        return -1;
    }
    const std::uint8_t* Pixel = Pixels + At;
    std::uint32_t Bits = 0;
    if (BytesPerPixel == 4) {
        std::memcpy(&Bits, Pixel, 4);
        return static_cast<std::int32_t>(Bits);
    }
    for (std::int32_t I = 0; I < BytesPerPixel; ++I) {
        Bits |= static_cast<std::uint32_t>(Pixel[I]) << (8 * I);
    }
    return static_cast<std::int32_t>(Bits);
}

void BMFast::FillRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                      TColor Color) {
    // Only the bytes a colour writes count: the top byte never does, nor more than the low
    // byte in pixels of fewer than 3 bytes.
    Fill(Clip(X1, Y1, X2, Y2), TFillKind::Colour, Color & (BytesPerPixel >= 3 ? 0xFFFFFFu : 0xFFu));
}

void BMFast::FillRaw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                     std::int32_t Value) {
    // A raw value fills BytesPerPixel bytes; fewer than 3 bytes a pixel take the low byte alone.
    const std::uint32_t Mask = BytesPerPixel == 4   ? 0xFFFFFFFFu
                               : BytesPerPixel == 3 ? 0xFFFFFFu
                                                    : 0xFFu;
    Fill(Clip(X1, Y1, X2, Y2), TFillKind::Raw, static_cast<std::uint32_t>(Value) & Mask);
}

void BMFast::NewCleanState(TFillKind Kind, std::uint32_t Value) {
    // Shared by every buffer, so that a mark of one buffer never passes for a mark of another.
    static std::atomic<std::uint64_t> LastId{0};
    CleanKind = Kind;
    CleanValue = Value;
    CleanId = LastId.fetch_add(1, std::memory_order_relaxed) + 1;
}

TPixelRegion BMFast::ChangedSince(const TBufferMark& Since) const {
    // Outside the written areas every pixel holds the clean value, at the mark and now: only
    // the two written areas can differ. (A colour fill keeps the fourth bytes, so a fourth byte
    // written and then covered by a repeated fill stays changed outside the written area.)
    if (Since.Clean != CleanId || CleanKind == TFillKind::None) {
        return TPixelRegion(Clip(0, 0, Width - 1, Height - 1));
    }
    TPixelRegion Changed = Since.Written;
    Changed.Add(WrittenArea());
    return Changed;
}

bool BMFast::ChangedBoxesSince(const TBufferMark& Since, std::vector<TPixelRect>& Changed) const {
    if (Since.Clean != CleanId || CleanKind == TFillKind::None || !Since.Boxes.Known()) {
        return false;
    }
    const std::int64_t Rectangles = ChangedSince(Since).Cost();
    if (!Since.Boxes.CheaperThan(Rectangles) ||
        !Boxes.CheaperThan(Rectangles - Since.Boxes.Cost())) {
        return false;
    }
    Changed.assign(Since.Boxes.List().begin(), Since.Boxes.List().end());
    Changed.insert(Changed.end(), Boxes.List().begin(), Boxes.List().end());
    return true;
}

bool BMFast::IsWhole(TPixelRect Area) const {
    return Area == TPixelRect{0, 0, Width - 1, Height - 1};
}

template <typename TWriteRow> void BMFast::ForEachRow(TPixelRect Area, TWriteRow WriteRow) {
    const std::int32_t Count = Area.X2 - Area.X1 + 1;
    for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
        WriteRow(Offset(Area.X1, Y), Count);
    }
}

template <typename TWrite> void BMFast::ForEachPixel(TPixelRect Area, TWrite Write) {
    auto* Bytes = reinterpret_cast<std::uint8_t*>(Words);
    ForEachRow(Area, [&](std::int32_t RowOffset, std::int32_t Count) {
        std::uint8_t* Pixel = Bytes + RowOffset;
        for (std::int32_t X = 0; X < Count; ++X) {
            Write(Pixel);
            Pixel += BytesPerPixel;
        }
    });
}

void BMFast::FillArea(TPixelRect Area, TFillKind Kind, std::uint32_t Value) {
    if (BytesPerPixel == 4) {
        // Whole words; each row down the picture lies one memory row back. While every fourth
        // byte is zero, as it is in a colour's word, a colour is written whole and unread.
        std::uint32_t* First = Words + Offset(Area.X1, Area.Y1) / 4;
        const std::ptrdiff_t Stride = -std::ptrdiff_t{Width};
        const std::int32_t Rows = Area.Y2 - Area.Y1 + 1;
        const std::int32_t Count = Area.X2 - Area.X1 + 1;
        if (Kind == TFillKind::Colour && !FourthBytesZero) {
            FillColourRows(First, Stride, Rows, Count, PixelWord(Value));
        } else {
            FillWordRows(First, Stride, Rows, Count,
                         Kind == TFillKind::Raw ? Value : PixelWord(Value));
        }
    } else if (Kind == TFillKind::Colour && BytesPerPixel == 3) {
        ForEachPixel(Area, [Value](std::uint8_t* P) { StoreColor(P, Value); });
    } else if (Kind == TFillKind::Raw && BytesPerPixel == 3) {
        const auto Raw = static_cast<std::int32_t>(Value);
        ForEachPixel(Area, [Raw](std::uint8_t* P) { StoreRaw(P, Raw, 3); });
    } else {
        const auto Low = static_cast<std::uint8_t>(Value);
        ForEachPixel(Area, [Low](std::uint8_t* P) { P[0] = Low; });
    }
}

void BMFast::Fill(TPixelRect Area, TFillKind Kind, std::uint32_t Value) {
    if (Area.Empty()) {
        return;
    }
    const bool Whole = IsWhole(Area);
    if (Kind == TFillKind::Raw && BytesPerPixel == 4) {
        const bool ZeroHere = (Value & FourthByteMask) == 0;
        FourthBytesZero = Whole ? ZeroHere : FourthBytesZero && ZeroHere;
    }
    if (!Whole) {
        FillArea(Area, Kind, Value);
        MarkWritten(Area);
        return;
    }
    // Outside Written every pixel already holds what the last whole fill wrote.
    if (Kind == CleanKind && Value == CleanValue) {
        // Box by box where that is less work than the region's rectangles: the lines of a large
        // cloth leave most of its box untouched.
        const TPixelRegion Region = WrittenArea();
        if (Boxes.CheaperThan(Region.Cost())) {
            for (const TPixelRect& Part : Boxes.List()) {
                FillArea(Part, Kind, Value);
            }
        } else {
            for (const TPixelRect& Part : Region) {
                FillArea(Part, Kind, Value);
            }
        }
    } else {
        FillArea(Area, Kind, Value);
        NewCleanState(Kind, Value);
    }
    Written.Clear();
    Run = {};
    Boxes.Clear();
}

} // namespace weft
