// Four nodes at a time on AVX2. What each operation does is written once, with TScalarLanes
// (LanesScalar.h). Include only inside a region compiled for AVX2 (and without FMA: nothing may
// be contracted).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace weft {

struct TAvx2Lanes {
    using V = __m256d;
    using M = __m256d;
    static constexpr int Width = 4;
    static constexpr bool Masked = true;

    static V Load(const double* P) { return _mm256_loadu_pd(P); }
    static void Store(double* P, V A) { _mm256_storeu_pd(P, A); }
    // The store writes the other lanes back as it finds them: a masked store (VMASKMOVPD) is
    // microcoded on AMD processors, and this is 10% faster on Zen 3.
    static V LoadWhere(M C, const double* P) {
        return _mm256_maskload_pd(P, _mm256_castpd_si256(C));
    }
    static void StoreWhere(M C, double* P, V A) {
        _mm256_storeu_pd(P, _mm256_blendv_pd(_mm256_loadu_pd(P), A, C));
    }
    static V Splat(double A) { return _mm256_set1_pd(A); }
    static M LoadMask(const std::uint64_t* P) {
        return _mm256_castsi256_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P)));
    }
    static V Sqrt(V A) { return _mm256_sqrt_pd(A); }
    static V Abs(V A) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), A); }
    static V SignOf(V A) { return _mm256_and_pd(A, _mm256_set1_pd(-0.0)); }
    static M NegativeZero(V A) {
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(
            _mm256_castpd_si256(A), _mm256_set1_epi64x(static_cast<long long>(1ull << 63))));
    }
    static M Greater(V A, V B) { return _mm256_cmp_pd(A, B, _CMP_GT_OS); }
    static M Positive(V A) { return _mm256_cmp_pd(A, _mm256_setzero_pd(), _CMP_GT_OQ); }
    static M Less(V A, V B) { return _mm256_cmp_pd(A, B, _CMP_LT_OS); }
    static M NotBelow(V A, V B) { return _mm256_cmp_pd(A, B, _CMP_NLT_UQ); }
    static M And(M A, M B) { return _mm256_and_pd(A, B); }
    static bool Any(M A) { return _mm256_movemask_pd(A) != 0; }
    static V Select(M C, V A, V B) { return _mm256_blendv_pd(B, A, C); }
    static V Keep(M C, V A) { return _mm256_and_pd(C, A); }
    // The lanes outside C subtract zeros, which raises no flag.
    static V SubWhere(M C, V A, V B) { return _mm256_sub_pd(Keep(C, A), Keep(C, B)); }
    static M Either(M A, M B) { return _mm256_or_pd(A, B); }
    static V Or(V A, V B) { return _mm256_or_pd(A, B); }
    static V Xor(V A, V B) { return _mm256_xor_pd(A, B); }
};

} // namespace weft
