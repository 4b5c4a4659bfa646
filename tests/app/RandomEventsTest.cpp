// Random sequences of events through the window's own controls, a couple of thousand per seed,
// each event checked against the model of the run states. WEFT_SEED=<n> (and WEFT_EVENTS=<m>)
// replays one sequence.
#include "RandomEvents.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace weft {
namespace {

constexpr int EventsPerSeed = 2000;

using RandomEventsSeeds = RandomEventsSeeded;

TEST_P(RandomEventsSeeds, TheWindowFollowsTheModel) {
    RunSeed(EventsPerSeed);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomEventsSeeds, testing::Values(1u, 2u, 3u),
                         RandomEventsSeeds::SeedName);

using RandomEventsTest = RandomEventsFixture;

TEST_F(RandomEventsTest, ReplaySeed) {
    const char* Seed = std::getenv("WEFT_SEED");
    if (Seed == nullptr) {
        GTEST_SKIP() << "set WEFT_SEED=<n> (and WEFT_EVENTS=<m>) to replay a sequence";
    }
    const char* Events = std::getenv("WEFT_EVENTS");
    RunEvents(std::stoull(Seed), Events != nullptr ? std::stoi(Events) : EventsPerSeed);
    std::cout << "seed " << Seed << ": " << Tally.Summary() << "\n";
}

} // namespace
} // namespace weft
