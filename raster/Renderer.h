// The wireframe renderer: the mesh as depth-shaded row and column lines, normals and trails.
#pragma once

#include "cloth/Node.h"
#include "geometry/Color.h"
#include "raster/CoreState.h"

namespace weft {

inline constexpr std::int32_t DepthClearValue = -1000000;
inline constexpr double NormalLength = 10.0;    // world units
inline constexpr TColor NormalColor = 0x0000FF; // pure red

// The undimmed mesh colour of the frame being drawn.
extern TColor DrawColor;

// The fraction by which the trail segment ending at Trail[Older] (1 to 4) fades toward black:
// 0.2 for the newest segment up to 0.8 for the oldest, each the quotient rounded to a double.
double TrailFade(int Older);
// The colour of that segment for a node drawn in Color then: BlendColor(Color, 0,
// TrailFade(Older)).
TColor TrailColor(TColor Color, int Older);

// FrameBuffer all black, when it exists.
void ClearFrame();
// The depth clear, DrawColor := Color and DrawMesh(Mesh): the drawing steps of a frame, without
// the logo and the presentation. Does nothing without a frame buffer or a mesh.
void RenderMesh(TColor Color);
// Draws every row, starting with the row of First.
void DrawMesh(TD3Node& First);
// Draws N and then every node to its right in the row.
void DrawNode(TD3Node& N);

} // namespace weft
