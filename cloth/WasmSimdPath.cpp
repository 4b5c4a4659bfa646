#include "cloth/WasmSimdPath.h"

namespace weft {

// Weak: the definition in WaveStepWasmSimd.cpp takes its place in a program that links it.
[[gnu::weak]] TWaveSubstep LinkedWasmSimdSubstep() {
    return nullptr;
}

} // namespace weft
