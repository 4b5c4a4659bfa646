#include "driver/WindowCommands.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

namespace weft {

TTurn TurnOf(TRotation Button) {
    switch (Button) {
    case TRotation::YPlus:
        return {RotationStep, 2};
    case TRotation::YMinus:
        return {-RotationStep, 2};
    case TRotation::ZPlus:
        return {-RotationStep, 3};
    case TRotation::ZMinus:
        return {RotationStep, 3};
    case TRotation::XPlus:
        return {-RotationStep, 1};
    case TRotation::XMinus:
        break;
    }
    return {RotationStep, 1};
}

void RotateCommand(TDriverHost& Host, TRotation Button) {
    const TTurn Turn = TurnOf(Button);
    RotationAngle = Turn.Angle;
    RotateMesh(Turn.Axis);
    RedrawFrame(Host);
}

void RedrawFrame(TDriverHost& Host) {
    if (Mesh != nullptr) {
        Host.ClearFrame();
        Host.DrawFrame(MeshColor);
    }
}

void ToggleLogoCommand() {
    ShowLogo = !ShowLogo;
}

void ColorCommand(TColor Color) {
    MeshColor = Color;
}

void NormalsCommand(bool Checked) {
    ShowNormals = Checked;
}

void MaterialCommand(std::int32_t Index) {
    ApplyPreset(Index);
}

bool DrawFrameWithLogo(const TPicture& Logo, std::int32_t PaintWidth, std::int32_t PaintHeight,
                       TColor Color) {
    if (!FrameBuffer || Mesh == nullptr) {
        return false;
    }
    if (ShowLogo) {
        DrawPicture(*FrameBuffer, Logo, PaintWidth - Logo.Width - LogoMargin,
                    PaintHeight - Logo.Height - LogoMargin);
    }
    RenderMesh(Color);
    return true;
}

} // namespace weft
