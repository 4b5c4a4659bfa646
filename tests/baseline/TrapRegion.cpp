// The fault that the baseline check is there to find, made on purpose: a shared header first
// included inside an AVX2 region, so that its inline function is compiled for AVX2 here. This
// object comes first on the program's link line, so its copy is the one the linker keeps, and
// the baseline code of TrapMain.cpp calls AVX2 instructions.
#include "cloth/TargetRegion.h"

WEFT_BEGIN_AVX2

#include "baseline/TrapShared.h"

namespace weft {

// A function of the region, as the kernels are: the check allows its AVX2.
double TrapSumAvx2(double X) {
    return HalfAndOne(X) + X;
}

} // namespace weft

WEFT_END_TARGET
