// Baseline code that calls a shared inline function (see TrapRegion.cpp). Run without
// arguments it calls the copy the linker kept, compiled for AVX2; with one, it calls the
// region's own function.
#include "baseline/TrapShared.h"

namespace weft {
double TrapSumAvx2(double X);
}

int main(int argc, char**) {
    const double X = argc;
    return static_cast<int>(argc > 1 ? weft::TrapSumAvx2(X) : weft::HalfAndOne(X));
}
