/*
 * Restores start values by calling each owner's reset, setting pen and draw colour directly.
 */
#include "raster/CoreState.h"

#include "cloth/SharedState.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

namespace weft {

void ResetCoreState() {
    ResetGlobals();
    PenPos = {};
    DrawColor = 0;
    ReleaseFrameBuffers();
}

} // namespace weft
