// An off-screen pixel buffer written directly in memory: rows bottom-up, no gap between rows.
#pragma once

#include "geometry/Color.h"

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
    void FillRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor Color);
    void FillRaw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                 std::int32_t Value);

    std::int32_t Width = 0;         // pixels; a multiple of 4
    std::int32_t Height = 0;        // pixels
    std::int32_t Size = 0;          // bytes of pixel memory
    std::int32_t BytesPerPixel = 0; // 1 to 4; the system uses 4
    std::uint8_t* Pixels = nullptr; // first byte of the bottom row; bytes are blue, green, red
    bool Ready = false;
};

} // namespace weft
