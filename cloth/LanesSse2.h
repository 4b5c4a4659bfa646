// Two nodes at a time: the lane operations of the wave kernel on SSE2, which every x86-64
// processor has.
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
    static V Iota() { return _mm_set_pd(1.0, 0.0); }
    // The lanes of two words that are all ones; the others are zero.
    static M LoadMask(const std::uint64_t* P) {
        return _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)));
    }
    static V Sqrt(V A) { return _mm_sqrt_pd(A); }
    static V Abs(V A) { return _mm_andnot_pd(_mm_set1_pd(-0.0), A); }
    // A zero with the sign of A.
    static V SignOf(V A) { return _mm_and_pd(A, _mm_set1_pd(-0.0)); }
    // The lanes that hold -0: zero, and the sign of the high half spread over the lane.
    static M NegativeZero(V A) {
        const __m128i Sign =
            _mm_shuffle_epi32(_mm_srai_epi32(_mm_castpd_si128(A), 31), _MM_SHUFFLE(3, 3, 1, 1));
        return _mm_and_pd(_mm_cmpeq_pd(A, _mm_setzero_pd()), _mm_castsi128_pd(Sign));
    }
    // CMPLTPD with the operands exchanged: like the plain step's COMISD, an unordered operand
    // raises the invalid flag.
    static M Greater(V A, V B) { return _mm_cmpgt_pd(A, B); }
    // Lengths are never negative: above zero is "not zero and not NaN", both quiet tests.
    static M Positive(V A) {
        return _mm_and_pd(_mm_cmpneq_pd(A, _mm_setzero_pd()), _mm_cmpord_pd(A, A));
    }
    static M Less(V A, V B) { return _mm_cmplt_pd(A, B); }
    // A >= B, or A is NaN, for a B that is not NaN; raises no flag. SSE2's ordering tests all
    // signal on NaN, so the NaN lanes of A are tested apart and compared as zeros.
    static M NotBelow(V A, V B) {
        const M Ordered = _mm_cmpord_pd(A, A);
        return _mm_or_pd(_mm_cmpge_pd(_mm_and_pd(Ordered, A), B), _mm_cmpunord_pd(A, A));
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
