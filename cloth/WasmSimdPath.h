// The fast step on WebAssembly SIMD (two doubles a lane set, TWasmSimdLanes), which a program
// has only if it links the target weftwasmsimd besides weftcore.
//
// A WebAssembly module that holds a single SIMD instruction fails to load on an engine without
// SIMD, so the choice cannot be made at run time inside one module, as x86-64 chooses between
// SSE2, AVX2 and AVX-512: a page builds two modules, weftcore with weftwasmsimd for engines with
// SIMD and weftcore alone for the others, and loads the one the engine takes. Only the files of
// weftwasmsimd are compiled with -msimd128; weftcore holds no SIMD instruction.
//
// weftcore learns which it is linked with from LinkedWasmSimdSubstep: its own definition is weak
// and gives null; WaveStepWasmSimd.cpp, in weftwasmsimd, defines it again and gives its kernel,
// and the linker keeps that one. Without it, the path TStepPath::WasmSimd is unavailable, the
// fastest path is Scalar, and the runs say so in their reports.
#pragma once

#include "cloth/WaveSteps.h"

namespace weft {

// The kernel of TStepPath::WasmSimd when the program links weftwasmsimd, else null.
TWaveSubstep LinkedWasmSimdSubstep();

} // namespace weft
