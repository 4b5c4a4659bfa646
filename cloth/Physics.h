// Forces and the integration step that move the cloth.
#pragma once

#include "cloth/Node.h"

namespace weft {

// Advances every node of the mesh whose top-left node is First by one substep of TimeStep:
// rows from the top, each row from the left, each node moved before the next is stepped.
// Raises MaxStep, and sets Halted when the first node of a row leaves the view box.
void Substep(TD3Node& First);
// Advances N, then every node to its right in the row.
void StepNode(TD3Node& N);
void ComputeForces(TD3Node& N);
TVec3 ComputeLinkForce(const TD3Node& N, TLinkKind Kind);
// Hooke's law for a spring whose far end lies at offset D from the node.
TVec3 SpringForce(TVec3 D, double Rest, double K);
void UpdateNormal(TD3Node& N);
// The view-box test of the first node of a row: outside the frame's half-size around the
// origin, in X or Y; the bounds themselves are inside.
bool OutsideViewBox(const TVec3& P);
// The double nearest to RestLength * sqrt(2).
double DiagonalRestLength(double RestLength);

} // namespace weft
