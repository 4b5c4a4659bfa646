// The doubles nearest the true sine and cosine, from MPFR (which rounds correctly), and the
// check of SinCos and SinCosExact against them over a set of angles.
#pragma once

#include "geometry/SinCos.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace weft {

inline TSinCos MpfrSinCos(double Angle) {
    mpfr_t A, S, C;
    mpfr_init2(A, 53);
    mpfr_init2(S, 53);
    mpfr_init2(C, 53);
    mpfr_set_d(A, Angle, MPFR_RNDN);
    mpfr_sin_cos(S, C, A, MPFR_RNDN);
    const TSinCos R{mpfr_get_d(S, MPFR_RNDN), mpfr_get_d(C, MPFR_RNDN)};
    mpfr_clear(A);
    mpfr_clear(S);
    mpfr_clear(C);
    return R;
}

// Every angle's sine and cosine from Of are MPFR's, to the bit; the first faults are named.
template <class TAngles>
void ExpectMpfrBits(const TAngles& Angles, TSinCos (*Of)(double), const char* Name) {
    long Faults = 0;
    long Count = 0;
    for (const double Angle : Angles) {
        ++Count;
        const TSinCos Want = MpfrSinCos(Angle);
        const TSinCos Got = Of(Angle);
        if (std::bit_cast<std::uint64_t>(Want.Sin) != std::bit_cast<std::uint64_t>(Got.Sin) ||
            std::bit_cast<std::uint64_t>(Want.Cos) != std::bit_cast<std::uint64_t>(Got.Cos)) {
            if (++Faults <= 10) {
                ADD_FAILURE() << Name << std::hexfloat << "(" << Angle << ") gave " << Got.Sin
                              << ", " << Got.Cos << "; MPFR " << Want.Sin << ", " << Want.Cos;
            }
        }
    }
    EXPECT_EQ(0, Faults) << Name << ": of " << Count << " angles";
}

// Count angles in every binade (subnormals the first, then each exponent up to the largest
// finite doubles'), significands and signs from a fixed sequence.
inline std::vector<double> AnglesOfEveryBinade(int Count, std::uint64_t Seed) {
    std::vector<double> Angles;
    Angles.reserve(static_cast<std::size_t>(2047 * Count));
    std::uint64_t State = Seed;
    for (std::uint64_t Field = 0; Field < 2047; ++Field) {
        for (int I = 0; I < Count; ++I) {
            State = State * 6364136223846793005 + 1442695040888963407;
            const std::uint64_t Fraction = (State >> 12) & ((std::uint64_t{1} << 52) - 1);
            Angles.push_back(std::bit_cast<double>((Field << 52) | Fraction | (State >> 63 << 63)));
        }
    }
    return Angles;
}

} // namespace weft
