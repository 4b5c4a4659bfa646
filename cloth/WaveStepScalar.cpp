/*
 * Instantiates the wave kernel over scalar lanes, with no architecture guard around the
 * definition.
 */
#include "cloth/WaveSteps.h"

#include "cloth/LanesScalar.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepScalar(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TScalarLanes>(State, C, Stage, Final);
}

} // namespace weft
