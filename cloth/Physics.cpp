#include "cloth/Physics.h"

#include "cloth/PhysicsStep.h"

namespace weft {

double DiagonalRestLength(double RestLength) {
    // 2 R^2 is exact for any whole R below 2^26, and sqrt rounds correctly, so this is the
    // double nearest to R * sqrt(2); R times the double nearest to sqrt(2) is off by one bit
    // for many R (3, 6, 9, ...), and a diagonal of the mesh as built would then not be at rest.
    return DiagonalRestLengthOf(RestLength);
}

TVec3 SpringForce(TVec3 D, double Rest, double K) {
    return SpringForceOf<double>(D, Rest, K);
}

TVec3 ComputeLinkForce(const TD3Node& N, TLinkKind Kind) {
    return LinkForceOf<double>(N, Kind);
}

void ComputeForces(TD3Node& N) {
    ComputeForcesOf<double>(N);
}

void UpdateNormal(TD3Node& N) {
    UpdateNormalOf<double>(N);
}

bool OutsideViewBox(const TVec3& P) {
    return OutsideViewBoxOf<double>(P);
}

// Compiled as one body, with the step of a node, its forces and every vector operation inlined:
// a call per node or per spring would cost more than the spring's arithmetic.
[[gnu::flatten]] void StepNode(TD3Node& N) {
    StepRowOf<double>(N);
}

void Substep(TD3Node& First) {
    SubstepOf<double>(First);
}

} // namespace weft
