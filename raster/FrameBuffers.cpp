#include "raster/FrameBuffers.h"

#include "cloth/SharedState.h"

namespace weft {

std::unique_ptr<BMFast> FrameBuffer;
std::unique_ptr<BMFast> DepthBuffer;

void CreateFrameBuffers(std::int32_t PaintWidth, std::int32_t PaintHeight) {
    ReleaseFrameBuffers();
    // Both are made before either is published: a Setup that fails leaves no buffer at all
    // rather than one without its partner.
    auto NewFrame = std::make_unique<BMFast>();
    NewFrame->Setup(PaintWidth, PaintHeight, 4);
    auto NewDepth = std::make_unique<BMFast>();
    NewDepth->Setup(PaintWidth, PaintHeight, 4);
    FrameBuffer = std::move(NewFrame);
    DepthBuffer = std::move(NewDepth);
    // The half width comes from the buffer, whose width is already a multiple of 4.
    ScreenCenter.X = FrameBuffer->Width / 2;
    ScreenCenter.Y = FrameBuffer->Height / 2;
}

void ReleaseFrameBuffers() {
    FrameBuffer.reset();
    DepthBuffer.reset();
}

} // namespace weft
