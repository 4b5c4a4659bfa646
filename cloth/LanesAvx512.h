// Eight nodes at a time on AVX-512F, with a mask register per comparison. What each operation
// does is written once, with TScalarLanes (LanesScalar.h). Include only inside a region
// compiled for AVX-512F; nothing is contracted into fused multiply-adds (-ffp-contract=off,
// and no FMA intrinsic is used).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace weft {

struct TAvx512Lanes {
    using V = __m512d;
    using M = __mmask8;
    static constexpr int Width = 8;
    static constexpr bool Masked = true;

    static V Load(const double* P) { return _mm512_loadu_pd(P); }
    static void Store(double* P, V A) { _mm512_storeu_pd(P, A); }
    static V LoadWhere(M C, const double* P) { return _mm512_maskz_loadu_pd(C, P); }
    static void StoreWhere(M C, double* P, V A) { _mm512_mask_storeu_pd(P, C, A); }
    static V Splat(double A) { return _mm512_set1_pd(A); }
    static M LoadMask(const std::uint64_t* P) {
        const __m512i Words = _mm512_loadu_si512(P);
        return _mm512_test_epi64_mask(Words, Words);
    }
    static V Sqrt(V A) { return _mm512_sqrt_pd(A); }
    static V Abs(V A) { return _mm512_abs_pd(A); }
    static V SignOf(V A) {
        return _mm512_castsi512_pd(
            _mm512_and_si512(_mm512_castpd_si512(A), _mm512_castpd_si512(_mm512_set1_pd(-0.0))));
    }
    static M NegativeZero(V A) {
        return _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(A),
                                       _mm512_set1_epi64(static_cast<long long>(1ull << 63)));
    }
    static M Greater(V A, V B) { return _mm512_cmp_pd_mask(A, B, _CMP_GT_OS); }
    static M Positive(V A) { return _mm512_cmp_pd_mask(A, _mm512_setzero_pd(), _CMP_GT_OQ); }
    static M Less(V A, V B) { return _mm512_cmp_pd_mask(A, B, _CMP_LT_OS); }
    static M NotBelow(V A, V B) { return _mm512_cmp_pd_mask(A, B, _CMP_NLT_UQ); }
    static M And(M A, M B) { return static_cast<M>(A & B); }
    static bool Any(M A) { return A != 0; }
    static V Select(M C, V A, V B) { return _mm512_mask_blend_pd(C, B, A); }
    static V Keep(M C, V A) { return _mm512_maskz_mov_pd(C, A); }
    // The lanes outside C subtract zeros, which raises no flag. Not _mm512_maskz_sub_pd: Clang
    // writes that as a whole subtraction and a select, and under -ffp-exception-behavior=strict
    // it keeps the whole subtraction, whose other lanes raise what their values raise.
    static V SubWhere(M C, V A, V B) { return _mm512_sub_pd(Keep(C, A), Keep(C, B)); }
    static M Either(M A, M B) { return static_cast<M>(A | B); }
    // AVX-512F has the bitwise or of integers only.
    static V Or(V A, V B) {
        return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(A), _mm512_castpd_si512(B)));
    }
    static V Xor(V A, V B) {
        return _mm512_castsi512_pd(
            _mm512_xor_si512(_mm512_castpd_si512(A), _mm512_castpd_si512(B)));
    }
};

} // namespace weft
