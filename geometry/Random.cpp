#include "geometry/Random.h"

#include <chrono>

namespace weft {

namespace {

// xoshiro256**: small, fast and of good statistical quality; seeded through splitmix64 so
// that any 64-bit seed, including 0, gives a usable state.
struct TGenerator {
    std::uint64_t S[4] = {};

    static std::uint64_t SplitMix(std::uint64_t& X) {
        std::uint64_t Z = (X += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }

    void Seed(std::uint64_t Value) {
        for (auto& Word : S) {
            Word = SplitMix(Value);
        }
    }

    static std::uint64_t Rotl(std::uint64_t X, int K) { return (X << K) | (X >> (64 - K)); }

    std::uint64_t Next() {
        const std::uint64_t Result = Rotl(S[1] * 5, 7) * 9;
        const std::uint64_t T = S[1] << 17;
        S[2] ^= S[0];
        S[3] ^= S[1];
        S[1] ^= S[2];
        S[0] ^= S[3];
        S[2] ^= T;
        S[3] = Rotl(S[3], 45);
        return Result;
    }
};

TGenerator& Generator() {
    static TGenerator Instance = [] {
        TGenerator G;
        G.Seed(0);
        return G;
    }();
    return Instance;
}

} // namespace

void RandomSeed(std::uint64_t Seed) {
    Generator().Seed(Seed);
}

void RandomizeFromClock() {
    const auto Now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandomSeed(static_cast<std::uint64_t>(Now));
}

std::int32_t RandomInt(std::int32_t N) {
    if (N <= 0) {
        return 0;
    }
    // Lemire's multiply-and-reject on 32 random bits: the rejected low products are exactly
    // those that would make some results more likely than others.
    const auto Range = static_cast<std::uint32_t>(N);
    const std::uint32_t Threshold = (0u - Range) % Range;
    for (;;) {
        const auto X = static_cast<std::uint32_t>(Generator().Next() >> 32);
        const std::uint64_t M = static_cast<std::uint64_t>(X) * Range;
        if (static_cast<std::uint32_t>(M) >= Threshold) {
            return static_cast<std::int32_t>(M >> 32);
        }
    }
}

} // namespace weft
