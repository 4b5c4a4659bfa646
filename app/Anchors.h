// How a control follows the window's client area when the window is resized.
#pragma once

#include <cstdint>

namespace weft {

// The sides of the client area whose distance to the control stays as laid out.
struct TAnchors {
    bool Left = true;
    bool Top = true;
    bool Right = false;
    bool Bottom = false;
};

struct TBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const TBounds&, const TBounds&) = default;
};

struct TClientSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The bounds of a control laid out at Start in a client area of size Laid, once the client area
// has the size Now. Anchored to both sides of an axis, the control stretches; to one side, it
// keeps its distance to that side; to neither, it keeps its place relative to the middle.
TBounds AnchoredBounds(TBounds Start, TAnchors Anchors, TClientSize Laid, TClientSize Now);

} // namespace weft
