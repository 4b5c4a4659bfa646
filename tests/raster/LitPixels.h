// What a test reads back from the frame buffer.
#pragma once

#include "geometry/Color.h"
#include "raster/FrameBuffers.h"

#include <cstdint>
#include <set>
#include <utility>

namespace weft {

using TPixels = std::set<std::pair<std::int32_t, std::int32_t>>;

// The pixels of FrameBuffer whose colour is not black.
inline TPixels LitPixels() {
    TPixels P;
    for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            if ((FrameBuffer->GetRaw(X, Y) & 0xFFFFFF) != 0) {
                P.insert({X, Y});
            }
        }
    }
    return P;
}

// GetRaw of a pixel holding colour C: the bytes are blue, green, red, so 0x00BBGGRR reads
// back as 0x00RRGGBB.
inline std::int32_t Stored(TColor C) {
    return static_cast<std::int32_t>((C & 0xFFu) << 16 | (C & 0xFF00u) | (C >> 16 & 0xFFu));
}

} // namespace weft
