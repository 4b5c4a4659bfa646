#include "cloth/SharedState.h"

#include "cloth/Mesh.h"
#include "cloth/Settings.h"

namespace weft {

bool Halted = true;
bool AtRest = true;
double MaxStep = 0.0;
std::int32_t TickCount = 0;
std::int32_t ViewDistance = 200;
double RotationAngle = 0.0;
std::int32_t RotationAxis = 1;
bool ShowNormals = false;
bool ShowLogo = false;
TColor MeshColor = 0xFFFFFF;
TScreenCenter ScreenCenter;
TMeshOrigin MeshOrigin;
TVec3 PositionSum;
TVec3 BoxMin;
TVec3 BoxMax;
TVec3 BoxSize;
TVec3 CenterShift;

void ResetGlobals() {
    ReleaseMesh();
    ResetSettings();

    Halted = true;
    AtRest = true;
    MaxStep = 0.0;
    TickCount = 0;
    ViewDistance = 200;
    RotationAngle = 0.0;
    RotationAxis = 1;
    ShowNormals = false;
    ShowLogo = false;
    MeshColor = 0xFFFFFF;
    ScreenCenter = {};
    MeshOrigin = {};
    PositionSum = {};
    BoxMin = {};
    BoxMax = {};
    BoxSize = {};
    CenterShift = {};
}

} // namespace weft
