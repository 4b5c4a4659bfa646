// The window's commands beside the five run commands: the rotation buttons, the logo toggle, the
// line colour, the normals box and the material choice, and the drawing of a frame with the
// logo. The desktop window and the web page both call these, so that they behave alike.
#pragma once

#include "driver/Picture.h"
#include "driver/SimulationDriver.h"
#include "geometry/Color.h"

#include <cstddef>
#include <cstdint>

namespace weft {

inline constexpr std::int32_t LogoMargin = 5; // pixels from the right and bottom of the paint box

// The six rotation buttons, in the order the window declares them.
enum class TRotation { YPlus, YMinus, ZPlus, ZMinus, XPlus, XMinus };
inline constexpr std::size_t RotationCount = static_cast<std::size_t>(TRotation::XMinus) + 1;

struct TTurn {
    double Angle;      // radians
    std::int32_t Axis; // 1 = X, 2 = Y, 3 = Z
};

// What a rotation button turns by. Only y+ turns by the positive step: x+ and z+ turn by the
// negative one, and each minus button the opposite way from its plus button.
TTurn TurnOf(TRotation Button);

// Sets RotationAngle, turns the mesh about the button's axis and redraws it at once, between two
// frames of a run as well. Nothing is turned or drawn while there is no mesh.
void RotateCommand(TDriverHost& Host, TRotation Button);
// ClearFrame and DrawFrame(MeshColor), only if a mesh exists: a paint request or a rotation.
void RedrawFrame(TDriverHost& Host);

// A press anywhere on the picture. Nothing is redrawn: the next frame or repaint shows it.
void ToggleLogoCommand();
// A confirmed colour choice; the caller shows it on the swatch. Nothing is redrawn.
void ColorCommand(TColor Color);
// The normals box's checked state. Nothing is redrawn.
void NormalsCommand(bool Checked);
// The material list's item, from "normal" 0 (cloth/Materials.h); it takes effect at the next
// Start.
void MaterialCommand(std::int32_t Index);

// The drawing steps of a frame into FrameBuffer, before it is shown: the logo while ShowLogo is
// set, with its bottom-right corner LogoMargin inside the paint box's (measured from the box,
// not from the buffer's width rounded down to 4), then the mesh in Color. False, with nothing
// drawn, without a frame buffer or a mesh.
bool DrawFrameWithLogo(const TPicture& Logo, std::int32_t PaintWidth, std::int32_t PaintHeight,
                       TColor Color);

} // namespace weft
