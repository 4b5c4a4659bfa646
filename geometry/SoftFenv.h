// The floating-point exception flags where the processor has none: WebAssembly, whose fenv.h
// names no flag and makes FE_ALL_EXCEPT 0. Included before every file of such a build.
//
// There the flags are a word in memory (SoftFenv.cpp): feraiseexcept sets them, fetestexcept
// reads them and feclearexcept clears them, as on a processor, but the arithmetic raises
// nothing by itself. The code whose flags the program reads raises them itself: the frames
// that cannot be shown free of errors are run again by a form of the step that works out each
// operation's flags.
#pragma once

#include <fenv.h>

#if FE_ALL_EXCEPT == 0
#undef FE_ALL_EXCEPT
// The values of x86, whose flags the program was written against.
#define FE_INVALID 1
#define FE_DIVBYZERO 4
#define FE_OVERFLOW 8
#define FE_UNDERFLOW 16
#define FE_INEXACT 32
#define FE_ALL_EXCEPT (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT)
#define WEFT_SOFT_FENV 1
#else
#define WEFT_SOFT_FENV 0
#endif
