#include "app/Anchors.h"

#include <algorithm>

namespace weft {

namespace {

// One axis: the start position and extent, whether each side is anchored, and the growth of
// the client area along the axis.
void Follow(std::int32_t& Position, std::int32_t& Extent, bool Near, bool Far,
            std::int32_t Growth) {
    if (Near && Far) {
        Extent = std::max(0, Extent + Growth);
    } else if (Far) {
        Position += Growth;
    } else if (!Near) {
        Position += Growth / 2;
    }
}

} // namespace

TBounds AnchoredBounds(TBounds Start, TAnchors Anchors, TClientSize Laid, TClientSize Now) {
    TBounds Result = Start;
    Follow(Result.Left, Result.Width, Anchors.Left, Anchors.Right, Now.Width - Laid.Width);
    Follow(Result.Top, Result.Height, Anchors.Top, Anchors.Bottom, Now.Height - Laid.Height);
    return Result;
}

} // namespace weft
