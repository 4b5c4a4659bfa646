#include "raster/FastBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace weft {

namespace {

// The bytes a colour writes: blue, green, red, the order of the pixel memory.
void StoreColor(std::uint8_t* Pixel, TColor Color) {
    Pixel[0] = static_cast<std::uint8_t>(Color >> 16);
    Pixel[1] = static_cast<std::uint8_t>(Color >> 8);
    Pixel[2] = static_cast<std::uint8_t>(Color);
}

// The first Count bytes of Value, low byte first.
void StoreRaw(std::uint8_t* Pixel, std::int32_t Value, std::int32_t Count) {
    const auto U = static_cast<std::uint32_t>(Value);
    if (Count == 4) {
        std::memcpy(Pixel, &U, 4);
        return;
    }
    for (std::int32_t I = 0; I < Count; ++I) {
        Pixel[I] = static_cast<std::uint8_t>(U >> (8 * I));
    }
}

template <typename TWrite>
void FillRows(BMFast& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
              TWrite Write) {
    // Clipped to the buffer: a rectangle reaching outside writes only the pixels inside.
    const std::int32_t Left = std::max(X1, 0);
    const std::int32_t Right = std::min(X2, Buffer.Width - 1);
    const std::int32_t Top = std::max(Y1, 0);
    const std::int32_t Bottom = std::min(Y2, Buffer.Height - 1);
    if (Left > Right) {
        return;
    }
    for (std::int32_t Y = Top; Y <= Bottom; ++Y) {
        std::uint8_t* Pixel = Buffer.Pixels + Buffer.Offset(Left, Y);
        for (std::int32_t X = Left; X <= Right; ++X) {
            Write(Pixel);
            Pixel += Buffer.BytesPerPixel;
        }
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
    Pixels = new std::uint8_t[static_cast<std::size_t>(Size)]();
    Ready = true;
}

void BMFast::Release() {
    delete[] Pixels;
    // An empty buffer is what is left: nothing can reach the memory just given back.
    Pixels = nullptr;
    Width = 0;
    Height = 0;
    Size = 0;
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
    const auto U = static_cast<std::uint32_t>(X) +
                   (static_cast<std::uint32_t>(Height) - 1u - static_cast<std::uint32_t>(Y)) *
                       static_cast<std::uint32_t>(Width);
    return static_cast<std::int32_t>(U * static_cast<std::uint32_t>(BytesPerPixel));
}

void BMFast::SetPixel(std::int32_t X, std::int32_t Y, TColor Color) {
    if (X < 0 || X >= Width || Y < 0 || Y >= Height) {
        return;
    }
    std::uint8_t* Pixel = Pixels + Offset(X, Y);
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
    StoreRaw(Pixels + Offset(X, Y), Value, BytesPerPixel);
}

std::int32_t BMFast::GetRaw(std::int32_t X, std::int32_t Y) const {
    // One test on the linear offset: a point just off one edge reads a pixel of the next
    // line. The whole pixel must fit, which only a wrapped offset of 3-byte pixels can break.
    const std::int32_t O = Offset(X, Y);
    if (O < 0 || std::int64_t{O} + BytesPerPixel > Size) {
        return -1;
    }
    const std::uint8_t* Pixel = Pixels + O;
    if (BytesPerPixel == 4) {
        std::uint32_t U = 0;
        std::memcpy(&U, Pixel, 4);
        return static_cast<std::int32_t>(U);
    }
    std::uint32_t U = 0;
    for (std::int32_t I = 0; I < BytesPerPixel; ++I) {
        U |= static_cast<std::uint32_t>(Pixel[I]) << (8 * I);
    }
    return static_cast<std::int32_t>(U);
}

void BMFast::FillRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                      TColor Color) {
    if (BytesPerPixel >= 3) {
        FillRows(*this, X1, Y1, X2, Y2, [Color](std::uint8_t* P) { StoreColor(P, Color); });
    } else {
        const auto Low = static_cast<std::uint8_t>(Color);
        FillRows(*this, X1, Y1, X2, Y2, [Low](std::uint8_t* P) { P[0] = Low; });
    }
}

void BMFast::FillRaw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                     std::int32_t Value) {
    // Fewer than 3 bytes a pixel take the low byte alone.
    const std::int32_t Count = BytesPerPixel >= 3 ? BytesPerPixel : 1;
    if (Count == 4) {
        FillRows(*this, X1, Y1, X2, Y2, [Value](std::uint8_t* P) { StoreRaw(P, Value, 4); });
    } else {
        FillRows(*this, X1, Y1, X2, Y2,
                 [Value, Count](std::uint8_t* P) { StoreRaw(P, Value, Count); });
    }
}

} // namespace weft
