// Regions of code compiled for one instruction set beyond the baseline, between WEFT_BEGIN_AVX2
// or WEFT_BEGIN_AVX512 and WEFT_END_TARGET: GCC's target pragma, or Clang's target attribute
// given to every function of the region. Include everything the region does not need compiled
// for that instruction set before it begins: an inline function of a shared header compiled
// inside could be the copy the linker keeps for the whole program, which would then die of an
// illegal instruction on a processor without that set. Name every function of a region after
// its instruction set or its lane type (WaveSubstepAvx2, TWaveKernel<TAvx512Lanes>): the test
// weft_baseline (tests/CheckBaseline.sh) fails on an AVX instruction in any other function, and
// the weft_nehalem_* tests run the program's code on an emulated processor without AVX.
//
// In GCC, a region also silences the uninitialised-variable warnings: GCC 12's
// _mm512_undefined_pd, behind _mm512_sqrt_pd, initialises a variable with itself on purpose.
#pragma once

#if defined(__clang__)
#define WEFT_BEGIN_AVX2                                                                            \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define WEFT_BEGIN_AVX512                                                                          \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f\"))), apply_to = function)")
#define WEFT_END_TARGET _Pragma("clang attribute pop")
#else
#define WEFT_TARGET_DIAGNOSTICS                                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")           \
        _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define WEFT_BEGIN_AVX2                                                                            \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")") WEFT_TARGET_DIAGNOSTICS
#define WEFT_BEGIN_AVX512                                                                          \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f\")") WEFT_TARGET_DIAGNOSTICS
#define WEFT_END_TARGET _Pragma("GCC diagnostic pop") _Pragma("GCC pop_options")
#endif
