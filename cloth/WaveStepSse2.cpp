/*
 * Instantiates the wave kernel over SSE2 lanes; baseline x86-64 includes SSE2, hence no target
 * region.
 */
#include "cloth/WaveSteps.h"

#if defined(__x86_64__)

#include "cloth/LanesSse2.h"
#include "cloth/WaveKernel.h"

namespace weft {

void WaveSubstepSse2(TWaveState& State, const TWaveConstants& C, TWaveStage Stage, bool Final) {
    RunWaveSubstep<TSse2Lanes>(State, C, Stage, Final);
}

} // namespace weft

#endif
