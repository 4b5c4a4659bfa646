// The sine and cosine of every target: the doubles nearest the true values, as MPFR worked them
// out once (SinCosTable.h), here where MPFR is not (ARM64, WebAssembly) as where it is; and the
// fast path and the exact one agree over every binade. SinCosMpfrTest holds both to MPFR.
#include "geometry/SinCos.h"
#include "SinCosTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace weft {
namespace {

std::uint64_t Bits(double A) {
    return std::bit_cast<std::uint64_t>(A);
}

TEST(SinCos, GivesTheNearestDoublesOfTheTable) {
    for (const TSinCosRow& Row : SinCosRows) {
        for (const auto& [Name, Of] :
             {std::pair{"SinCos", &SinCos}, {"SinCosExact", &SinCosExact}}) {
            const TSinCos Got = Of(Row.Angle);
            EXPECT_EQ(Row.Sin, Bits(Got.Sin)) << Name << " sin " << std::hexfloat << Row.Angle;
            EXPECT_EQ(Row.Cos, Bits(Got.Cos)) << Name << " cos " << std::hexfloat << Row.Angle;
        }
    }
}

TEST(SinCos, KeepsTheSignOfZero) {
    EXPECT_EQ(Bits(0.0), Bits(SinCos(0.0).Sin));
    EXPECT_EQ(Bits(-0.0), Bits(SinCos(-0.0).Sin));
    EXPECT_EQ(Bits(1.0), Bits(SinCos(-0.0).Cos));
}

// As the C library: NaNs, and invalid for an infinity; a quiet NaN raises nothing.
TEST(SinCos, NotFiniteGivesNaNsAndInvalidForAnInfinity) {
    const double Inf = std::numeric_limits<double>::infinity();
    for (const double Angle : {Inf, -Inf, std::numeric_limits<double>::quiet_NaN()}) {
        for (const auto Of : {&SinCos, &SinCosExact}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            const TSinCos Got = Of(Angle);
            const int Flags = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
            EXPECT_TRUE(std::isnan(Got.Sin)) << Angle;
            EXPECT_TRUE(std::isnan(Got.Cos)) << Angle;
            EXPECT_EQ(std::isinf(Angle) ? FE_INVALID : 0, Flags) << Angle;
        }
    }
}

// Over every binade, with a sign and a significand from a fixed sequence: the fast path gives
// the exact path's bits, the sine is odd and the cosine even, and no finite angle raises more
// than inexact (and underflow).
TEST(SinCos, FastAndExactAgreeOverEveryBinade) {
    std::uint64_t State = 0x9e3779b97f4a7c15;
    int Faults = 0;
    for (std::uint64_t Field = 0; Field < 2047; ++Field) {
        for (int I = 0; I < 2; ++I) {
            State = State * 6364136223846793005 + 1442695040888963407;
            const std::uint64_t Fraction = (State >> 12) & ((std::uint64_t{1} << 52) - 1);
            const double Angle =
                std::bit_cast<double>((Field << 52) | Fraction | (State >> 63 << 63));
            std::feclearexcept(FE_ALL_EXCEPT);
            const TSinCos Fast = SinCos(Angle);
            const TSinCos Exact = SinCosExact(Angle);
            const TSinCos Mirror = SinCos(-Angle);
            const int Flags = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
            const bool Same = Bits(Fast.Sin) == Bits(Exact.Sin) &&
                              Bits(Fast.Cos) == Bits(Exact.Cos) &&
                              Bits(Mirror.Sin) == Bits(-Fast.Sin) &&
                              Bits(Mirror.Cos) == Bits(Fast.Cos) && Flags == 0;
            if (!Same && ++Faults <= 10) {
                ADD_FAILURE() << std::hexfloat << Angle << ": fast " << Fast.Sin << " " << Fast.Cos
                              << ", exact " << Exact.Sin << " " << Exact.Cos
                              << ", of the negated angle " << Mirror.Sin << " " << Mirror.Cos
                              << ", flags " << Flags;
            }
        }
    }
    EXPECT_EQ(0, Faults);
}

} // namespace
} // namespace weft
