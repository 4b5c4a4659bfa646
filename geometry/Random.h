// The program's one pseudo-random generator: knock, gusts and jitter draw from it.
#pragma once

#include <cstdint>

namespace weft {

// Seeds the generator with a fixed value, so that a run can be replayed.
void RandomSeed(std::uint64_t Seed);
// Seeds the generator from the clock; every Start does this.
void RandomizeFromClock();
// A uniformly distributed integer r with 0 <= r < N, without modulo bias; 0 for N <= 0.
std::int32_t RandomInt(std::int32_t N);

} // namespace weft
