// Rounding to the nearest integer, ties to even, without a library call: the projection of
// every point drawn rounds five values and the depth shading three more.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace weft {

// Whether V rounds to a value of the 64-bit range: false for a value that is not finite.
// 2^63 - 1/2 is the smallest value with a 64-bit significand that rounds up to 2^63.
inline bool FitsInt64(long double V) {
    return V >= -0x1p63L && V < 0x1p63L - 0.5L;
}
// For a double there is nothing between 2^63 - 1024 and 2^63.
inline bool FitsInt64(double V) {
    return V >= -0x1p63 && V < 0x1p63;
}

// V rounded to the nearest integer, ties to even; V must fit (FitsInt64). Both instructions
// round by their control register, which the program never changes from its start value:
// to nearest, ties to even.
inline std::int64_t RoundHalfEven(long double V) {
#if defined(__x86_64__) || defined(__i386__)
    std::int64_t R;
    __asm__("fistpll %0" : "=m"(R) : "t"(V) : "st");
    return R;
#else
    return std::llrintl(V);
#endif
}

inline std::int64_t RoundHalfEven(double V) {
#if defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(V));
#else
    return std::llrint(V);
#endif
}

} // namespace weft
