/*
 * Checks that RandomInt(N) yields integers from 0 up to but not including N, gives 0 when N is
 * zero or negative, and spreads its results evenly. Seeding and drawing are linked through
 * generator state that outlives each call, so every test seeds before it draws and the order of
 * calls matters.
 */
#include "geometry/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace weft {
namespace {

TEST(Random, EmptyAndNegativeRangesGiveZero) {
    RandomSeed(1);
    EXPECT_EQ(0, RandomInt(0));
    EXPECT_EQ(0, RandomInt(-5));
    EXPECT_EQ(0, RandomInt(1));
}

TEST(Random, FixedSeedReplaysTheSameSequence) {
    std::vector<std::int32_t> First;
    RandomSeed(2026);
    for (int I = 0; I < 100; ++I) {
        First.push_back(RandomInt(95));
    }
    RandomSeed(2026);
    for (int I = 0; I < 100; ++I) {
        EXPECT_EQ(First[I], RandomInt(95));
    }
}

TEST(Random, StaysInRangeUpToTheLargestInteger) {
    RandomSeed(9);
    for (std::int32_t N : {2, 3, 4, 20, 95, 100000000, 2147483647}) {
        for (int I = 0; I < 1000; ++I) {
            const std::int32_t R = RandomInt(N);
            ASSERT_GE(R, 0);
            ASSERT_LT(R, N);
        }
    }
}

TEST(Random, ThreeOutcomesAreEquallyLikely) {
    // With 3 outcomes a modulo of 32 random bits would favour 0; each count here must lie
    // within five standard deviations of a third.
    RandomSeed(11);
    std::array<int, 3> Counts{};
    constexpr int Draws = 300000;
    for (int I = 0; I < Draws; ++I) {
        ++Counts[static_cast<std::size_t>(RandomInt(3))];
    }
    for (int Count : Counts) {
        // A count with chance 1/3 has a deviation of sqrt(300000 * 1/3 * 2/3), about 258.2, so it
        // may miss 100000 by at most 1291.
        EXPECT_NEAR(Draws / 3.0, Count, 5 * 258.2);
    }
}

TEST(Random, ClockSeedsDiffer) {
    RandomizeFromClock();
    const std::int32_t A = RandomInt(2147483647);
    RandomizeFromClock();
    const std::int32_t B = RandomInt(2147483647);
    EXPECT_NE(A, B);
}

} // namespace
} // namespace weft
