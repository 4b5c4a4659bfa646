// The state that several operations share: the run, the view, the drawing options and the
// results of the last recentering.
#pragma once

#include "geometry/Color.h"
#include "geometry/Vec3.h"

#include <cstdint>

namespace weft {

extern bool Halted;               // timer ticks do nothing while set
extern bool AtRest;               // the last frame moved no node
extern double MaxStep;            // longest move of one node in one substep of this frame
extern std::int32_t TickCount;    // timer ticks since Start
extern std::int32_t ViewDistance; // eye at (0, 0, -ViewDistance)
extern double RotationAngle;      // angle of the next whole-mesh rotation, radians
extern std::int32_t RotationAxis; // 1 = X, 2 = Y, 3 = Z
extern bool ShowNormals;
extern bool ShowLogo;
extern TColor MeshColor;

// Half the frame buffer's width (rounded down to a multiple of 4 first) and half its height.
struct TScreenCenter {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};
extern TScreenCenter ScreenCenter;

// X and Y of the top-left node right after Start's recentering: the pinned column hangs here.
struct TMeshOrigin {
    double X = 0.0;
    double Y = 0.0;
};
extern TMeshOrigin MeshOrigin;

// Results of the last recentering; the box always includes the origin.
extern TVec3 PositionSum;
extern TVec3 BoxMin;
extern TVec3 BoxMax;
extern TVec3 BoxSize;
extern TVec3 CenterShift;

// Puts every setting and every piece of shared state back to its start value, and releases
// the mesh.
void ResetGlobals();

} // namespace weft
