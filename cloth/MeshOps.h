// Operations on the whole mesh: recentering, the wind mode, rotation and the knock.
#pragma once

#include "cloth/Node.h"

#include <cstdint>

namespace weft {

enum TVisitKind : std::int32_t { vkAccumulate = 1, vkTranslate = 2, vkGust = 3, vkRotate = 4 };

// Applies the action of Kind to every node, rows from the top and each row from the left.
void VisitMesh(TD3Node& First, TVisitKind Kind);
// Measures the box around the mesh and the origin, and moves the mesh so that its mean
// position is the origin. Requires a mesh.
void Recenter();
// Puts the first column back on the vertical line below MeshOrigin, one rest length apart.
void PinColumn();
// Gives each node outside the first column a gust with probability 1/95.
void ApplyGusts();
// Turns positions, velocities and normals about Axis by RotationAngle.
void RotateMesh(std::int32_t Axis);
// Sets the velocity of a node near the middle and of its row neighbours, and clears AtRest.
void Knock(std::int32_t Amplitude);
// The amplitude of the Knock command: 13 for a material of gentle knocks ("water"), otherwise
// 20 to 39 at random.
std::int32_t KnockAmplitude();

} // namespace weft
