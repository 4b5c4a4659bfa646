// The start of a run, as the Start command makes it: the random numbers seeded, a new mesh
// recentred once, the counters and the run state reset. The tests and the benchmarks start
// their runs here too, with a seed, so that theirs are the window's.
#pragma once

#include <cstdint>
#include <optional>

namespace weft {

// Where a run's random numbers come from: the clock, or a given seed, so that a run can be
// replayed (the web page's address can name one).
using TRunSeed = std::optional<std::uint64_t>;

// A fresh seed, a new mesh recentred once (MeshOrigin its top-left node), TickCount 0, Halted
// clear and AtRest set; no frame is drawn.
void StartSimulation(TRunSeed Seed = std::nullopt);

} // namespace weft
