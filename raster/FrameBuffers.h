// The frame buffer and the depth buffer of the window, always of the same size.
#pragma once

#include "raster/FastBitmap.h"

#include <cstdint>
#include <memory>

namespace weft {

extern std::unique_ptr<BMFast> FrameBuffer; // colours of the frame being drawn
extern std::unique_ptr<BMFast> DepthBuffer; // one signed depth per pixel, larger is nearer

// Replaces both buffers with new ones at the paint box's size and sets ScreenCenter from the
// new buffer (its width already rounded down to a multiple of 4).
void CreateFrameBuffers(std::int32_t PaintWidth, std::int32_t PaintHeight);
void ReleaseFrameBuffers();

} // namespace weft
