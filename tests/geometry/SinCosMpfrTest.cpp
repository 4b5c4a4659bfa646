// SinCos and its exact path against MPFR: the published hard cases, the doubles nearest the
// multiples of pi/2, and a sample of every binade (SinCosMpfrLongTest takes ten million). And
// the words of 2/pi and pi/2 that the reduction multiplies by.
#include "HardSinCosCases.h"
#include "MpfrSinCos.h"
#include "geometry/QuarterTurns.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace weft {
namespace {

// The first Count words of the bits after the point of X (in [0, 1)).
std::vector<std::uint64_t> FractionWords(mpfr_t X, int Count) {
    std::vector<std::uint64_t> Words;
    mpfr_t F;
    mpfr_init2(F, 64 * Count + 64);
    mpfr_set(F, X, MPFR_RNDN);
    for (int I = 0; I < Count; ++I) {
        mpfr_mul_2ui(F, F, 64, MPFR_RNDN);
        mpfr_t Whole;
        mpfr_init2(Whole, 64 * Count + 64);
        mpfr_floor(Whole, F);
        std::uint64_t Word = 0;
        for (int Half = 1; Half >= 0; --Half) {
            mpfr_t Part;
            mpfr_init2(Part, 64 * Count + 64);
            mpfr_div_2ui(Part, Whole, 32 * Half, MPFR_RNDN);
            mpfr_floor(Part, Part);
            const unsigned long Bits = mpfr_get_ui(Part, MPFR_RNDZ) & 0xffffffffu;
            Word = (Word << 32) | Bits;
            mpfr_clear(Part);
        }
        mpfr_sub(F, F, Whole, MPFR_RNDN);
        Words.push_back(Word);
        mpfr_clear(Whole);
    }
    mpfr_clear(F);
    return Words;
}

TEST(SinCosMpfr, TheWordsOfTwoOverPiAndHalfPiAreMpfrs) {
    mpfr_t Pi, X;
    mpfr_init2(Pi, 4096);
    mpfr_init2(X, 4096);
    mpfr_const_pi(Pi, MPFR_RNDN);
    mpfr_ui_div(X, 2, Pi, MPFR_RNDN);
    const std::vector<std::uint64_t> TwoOverPi = FractionWords(X, 32);
    for (int I = 0; I < 32; ++I) {
        EXPECT_EQ(TwoOverPi[static_cast<std::size_t>(I)], TwoOverPiWords[I]) << "word " << I;
    }
    mpfr_div_2ui(X, Pi, 1, MPFR_RNDN);
    mpfr_sub_ui(X, X, 1, MPFR_RNDN);
    const std::vector<std::uint64_t> HalfPi = FractionWords(X, 16);
    for (int I = 0; I < 16; ++I) {
        EXPECT_EQ(HalfPi[static_cast<std::size_t>(I)], HalfPiFractionWords[I]) << "word " << I;
    }
    mpfr_clear(Pi);
    mpfr_clear(X);
}

TEST(SinCosMpfr, HardCasesOfRounding) {
    std::vector<double> Angles;
    for (const double Angle : HardSineAngles) {
        Angles.push_back(Angle);
    }
    for (const double Angle : HardCosineAngles) {
        Angles.push_back(Angle);
    }
    for (std::size_t I = 0, End = Angles.size(); I < End; ++I) {
        Angles.push_back(-Angles[I]);
    }
    ExpectMpfrBits(Angles, &SinCos, "SinCos");
    ExpectMpfrBits(Angles, &SinCosExact, "SinCosExact");
}

// The doubles nearest k pi/2 and two on either side, for k up to 4096 and for k near powers of
// two up to 2^60: the reduced angle loses most of its bits there.
TEST(SinCosMpfr, NearMultiplesOfHalfPi) {
    std::vector<double> Angles;
    mpfr_t Pi, M;
    mpfr_init2(Pi, 300);
    mpfr_init2(M, 300);
    mpfr_const_pi(Pi, MPFR_RNDN);
    const auto Near = [&](std::uint64_t K) {
        mpfr_mul_ui(M, Pi, K, MPFR_RNDN);
        mpfr_div_2ui(M, M, 1, MPFR_RNDN);
        const double Nearest = mpfr_get_d(M, MPFR_RNDN);
        double A = Nearest;
        for (int I = 0; I < 2; ++I) {
            A = std::nextafter(A, 0.0);
        }
        for (int I = 0; I < 5; ++I) {
            Angles.push_back(A);
            Angles.push_back(-A);
            A = std::nextafter(A, 1e308);
        }
    };
    for (std::uint64_t K = 1; K <= 4096; ++K) {
        Near(K);
    }
    for (int P = 13; P <= 60; ++P) {
        for (std::uint64_t D = 0; D < 8; ++D) {
            Near((std::uint64_t{1} << P) - D);
        }
    }
    mpfr_clear(Pi);
    mpfr_clear(M);
    ExpectMpfrBits(Angles, &SinCos, "SinCos");
    ExpectMpfrBits(Angles, &SinCosExact, "SinCosExact");
}

TEST(SinCosMpfr, EveryBinade) {
    const std::vector<double> Angles = AnglesOfEveryBinade(40, 1);
    ExpectMpfrBits(Angles, &SinCos, "SinCos");
    ExpectMpfrBits(Angles, &SinCosExact, "SinCosExact");
}

} // namespace
} // namespace weft
