// The flag word of SoftFenv.h, in place of the C library's functions, which do nothing there.
#include "geometry/SoftFenv.h"

namespace {

int Flags = 0;

} // namespace

extern "C" {

int feclearexcept(int Mask) {
    Flags &= ~Mask;
    return 0;
}

int feraiseexcept(int Mask) {
    Flags |= Mask & FE_ALL_EXCEPT;
    return 0;
}

int fetestexcept(int Mask) {
    return Flags & Mask;
}

} // extern "C"
