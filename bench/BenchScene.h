// What the benchmarks share besides their cloth (BenchCloth.h): the checks that stop a case
// whose timed frames did less than the window's work, and the timing of Google Benchmark's
// cases by processor time.
#pragma once

#include "BenchCloth.h"

#include "cloth/FastPhysics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace weft {

// Why the cloth's trails would not be drawn in the next frame, or nullptr when they would and
// some have length: a material without trails ("water") draws none, by design, and has nothing
// to answer here.
const char* NoLiveTrails();

// The processor time of the calling thread, in seconds. The timed part of every case is
// measured with it: what the code costs, whatever else the machine runs meanwhile.
double ThreadSeconds();

// Runs Part as the timed part of one iteration of a case with manual time; its seconds.
template <class TPart> double TimeIteration(benchmark::State& State, TPart&& Part) {
    const double Begin = ThreadSeconds();
    Part();
    const double Seconds = ThreadSeconds() - Begin;
    State.SetIterationTime(Seconds);
    return Seconds;
}

// Stops the case with an error, and says so, when the frame just run did not move the cloth or
// left it halted: a timed frame of a cloth at rest, or of one that left the view, measures
// less than the window's work.
bool StopUnlessMoving(benchmark::State& State);

// Stops the case with an error, and says why, when a frame asked of Path ran on another: the
// figures of a fast path that fell back to the plain step would be the plain step's.
bool StopUnlessRanOn(benchmark::State& State, TStepPath Path, const TStepReport& Report);

// The paths this processor runs, Plain first.
std::vector<TStepPath> BenchPaths();

} // namespace weft
