// Two nodes at a time on SSE2, which every x86-64 processor has. What each operation does is
// written once, with TScalarLanes (LanesScalar.h).
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace weft {

struct TSse2Lanes {
    using V = __m128d;
    using M = __m128d;
    static constexpr int Width = 2;
    static constexpr bool Masked = false;

    static V Load(const double* P) { return _mm_loadu_pd(P); }
    static void Store(double* P, V A) { _mm_storeu_pd(P, A); }
    static V Splat(double A) { return _mm_set1_pd(A); }
    static M LoadMask(const std::uint64_t* P) {
        return _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
    }
    static V Sqrt(V A) { return _mm_sqrt_pd(A); }
    static V Abs(V A) { return _mm_andnot_pd(_mm_set1_pd(-0.0), A); }
    static V SignOf(V A) { return _mm_and_pd(A, _mm_set1_pd(-0.0)); }
    // Equal to zero, and the sign of the high half spread over the lane: SSE2 has no
    // comparison of 64-bit integers.
    static M NegativeZero(V A) {
        const __m128i Sign =
            _mm_shuffle_epi32(_mm_srai_epi32(_mm_castpd_si128(A), 31), _MM_SHUFFLE(3, 3, 1, 1));
        return _mm_and_pd(_mm_cmpeq_pd(A, _mm_setzero_pd()), _mm_castsi128_pd(Sign));
    }
    static M Greater(V A, V B) { return _mm_cmpgt_pd(A, B); }
    static M Less(V A, V B) { return _mm_cmplt_pd(A, B); }
    // SSE2's ordering tests all signal on NaN. The quiet ones compare zeros where an operand
    // is NaN, found by the quiet test of order: zero is neither above zero nor below it.
    static M Positive(V A) {
        return _mm_cmpgt_pd(_mm_and_pd(_mm_cmpord_pd(A, A), A), _mm_setzero_pd());
    }
    static M NotBelow(V A, V B) {
        const M Ordered = _mm_cmpord_pd(A, B);
        return _mm_cmpge_pd(_mm_and_pd(Ordered, A), _mm_and_pd(Ordered, B));
    }
    static M And(M A, M B) { return _mm_and_pd(A, B); }
    static M Either(M A, M B) { return _mm_or_pd(A, B); }
    static bool Any(M A) { return _mm_movemask_pd(A) != 0; }
    static V Select(M C, V A, V B) { return _mm_or_pd(_mm_and_pd(C, A), _mm_andnot_pd(C, B)); }
    static V Keep(M C, V A) { return _mm_and_pd(C, A); }
    static V Or(V A, V B) { return _mm_or_pd(A, B); }
    static V Xor(V A, V B) { return _mm_xor_pd(A, B); }
};

} // namespace weft
