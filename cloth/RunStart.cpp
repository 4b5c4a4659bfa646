#include "cloth/RunStart.h"

#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/SharedState.h"
#include "geometry/Random.h"

namespace weft {

void StartSimulation(TRunSeed Seed) {
    if (Seed) {
        RandomSeed(*Seed);
    } else {
        RandomizeFromClock();
    }
    BuildMesh();
    TickCount = 0;
    // Whatever AutoCenter says: the pinned column of the wind mode hangs from this place.
    Recenter();
    MeshOrigin = {Mesh->Position.X, Mesh->Position.Y};
    Halted = false;
    AtRest = true;
}

} // namespace weft
