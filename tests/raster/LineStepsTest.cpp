// The integer walk of a short line's steps against the walk that rounds each product with a
// 64-bit significand: every step of every line must land on the same coordinate.
#include "raster/LineSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace weft {
namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Walks all N steps of one axis both ways; returns the first step where they part, or N.
std::int64_t FirstDifference(std::int32_t Start, std::int32_t Difference, std::int64_t N) {
    const TLineAxis Reference = MakeLineAxis(Start, Difference, N);
    TAxisWalk Walk(Start, Difference, N);
    // The walk with the fraction alone, as the inside loops keep the coordinate themselves.
    std::uint32_t Kept = static_cast<std::uint32_t>(Start);
    for (std::int64_t I = 0; I < N; ++I) {
        const std::int32_t Expected = Reference.At(I);
        if (Walk.AtWithTies() != Expected || (!Walk.MayTie() && Walk.At() != Expected) ||
            (!Walk.MayTie() && static_cast<std::int32_t>(Kept) != Expected)) {
            return I;
        }
        TAxisWalk Fraction = Walk;
        Kept += static_cast<std::uint32_t>(Walk.Whole()) + (Fraction.AdvanceFraction() ? 1u : 0u);
        Walk.Advance();
    }
    return N;
}

TEST(StepFractionTest, DoubleQuotientIsTheExtendedQuotientRoundedToADouble) {
    // Every divisor of a short line and every magnitude below it.
    for (std::int64_t N = 1; N <= ShortLineLimit; ++N) {
        for (std::int64_t M = 0; M < N; ++M) {
            const auto Extended = static_cast<double>(static_cast<long double>(M) / N);
            ASSERT_EQ(StepFraction(M, N), static_cast<std::uint64_t>(Extended * 0x1p64))
                << M << " / " << N;
        }
    }
}

TEST(StepFractionTest, TableHoldsTheQuotients) {
    for (std::int64_t N = 1; N <= TabledSteps; ++N) {
        for (std::int64_t M = 0; M < N; ++M) {
            ASSERT_EQ(StepFractions[static_cast<std::size_t>(N * (N - 1) / 2 + M)],
                      StepFraction(M, N))
                << M << " / " << N;
        }
    }
}

TEST(AxisWalkTest, EveryStepOfEveryLineUpTo256Steps) {
    for (std::int64_t N = 1; N <= 256; ++N) {
        for (std::int64_t D = -N; D <= N; ++D) {
            const auto Difference = static_cast<std::int32_t>(D);
            ASSERT_EQ(FirstDifference(3, Difference, N), N) << D << " over " << N;
        }
    }
}

TEST(AxisWalkTest, LongerLinesUpToTheLimit) {
    // Differences that give halves, quarters and other short steps (ties), steps just off
    // them, and random ones, over every length from 257 up.
    std::mt19937 Random(20240611);
    for (std::int64_t N = 257; N <= ShortLineLimit; ++N) {
        std::vector<std::int64_t> Magnitudes = {1,     2,     N - 1,     N / 2,     N / 2 + 1,
                                                N / 3, N / 4, N / 4 * 3, N / 8 + 1, N};
        for (int K = 0; K < 4; ++K) {
            Magnitudes.push_back(std::uniform_int_distribution<std::int64_t>(0, N)(Random));
        }
        for (const std::int64_t M : Magnitudes) {
            for (const std::int64_t D : {M, -M}) {
                ASSERT_EQ(FirstDifference(-7, static_cast<std::int32_t>(D), N), N)
                    << D << " over " << N;
            }
        }
    }
}

TEST(AxisWalkTest, CoordinatesWrapIn32Bits) {
    const struct {
        std::int32_t Start;
        std::int32_t Difference;
        std::int64_t N;
    } Cases[] = {{Int32Max - 3, 10, 10},  {Int32Min + 2, -9, 12},  {Int32Max, 2047, 2047},
                 {Int32Min, -2047, 2047}, {Int32Max - 100, 5, 10}, {Int32Min, 1023, 2046}};
    for (const auto& C : Cases) {
        EXPECT_EQ(FirstDifference(C.Start, C.Difference, C.N), C.N) << C.Start;
    }
}

TEST(AxisWalkTest, TiesAreFoundWhereverTheyFall) {
    // 5 / 10 ties on every odd step, 3 / 12 on every other even one; 5 / 11 never does.
    const struct {
        std::int32_t Difference;
        std::int64_t N;
        bool MayTie;
    } Cases[] = {{5, 10, true},   {-5, 10, true}, {3, 12, true}, {-9, 12, true},
                 {1, 1024, true}, {5, 11, false}, {7, 7, false}, {0, 9, false}};
    for (const auto& C : Cases) {
        EXPECT_EQ(TAxisWalk(0, C.Difference, C.N).MayTie(), C.MayTie) << C.Difference;
        EXPECT_EQ(FirstDifference(0, C.Difference, C.N), C.N) << C.Difference;
    }
}

} // namespace
} // namespace weft
