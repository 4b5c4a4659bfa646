// Keeping the program on one core: the calling thread, and the threads it starts afterwards,
// may run on one core only, and one they were allowed before.
#include "app/OneCore.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace weft {
namespace {

#if defined(__linux__)

cpu_set_t Allowed() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    EXPECT_EQ(0, sched_getaffinity(0, sizeof Set, &Set));
    return Set;
}

struct TOutcome {
    bool Kept = false;
    cpu_set_t Before{};
    cpu_set_t After{};
    cpu_set_t Later{}; // of a thread started after the call
};

// On a thread of its own, so that the test program keeps its cores: first restricted to
// Start, when given.
TOutcome KeepOnOneCoreIn(const cpu_set_t* Start) {
    TOutcome Outcome;
    std::thread([&Outcome, Start] {
        if (Start != nullptr) {
            ASSERT_EQ(0, sched_setaffinity(0, sizeof *Start, Start));
        }
        Outcome.Before = Allowed();
        Outcome.Kept = KeepOnOneCore();
        Outcome.After = Allowed();
        std::thread([&Outcome] { Outcome.Later = Allowed(); }).join();
    }).join();
    return Outcome;
}

void ExpectOneAllowedCore(const TOutcome& Outcome) {
    ASSERT_TRUE(Outcome.Kept);
    EXPECT_EQ(1, CPU_COUNT(&Outcome.After));
    cpu_set_t Inside;
    CPU_AND(&Inside, &Outcome.After, &Outcome.Before);
    EXPECT_EQ(1, CPU_COUNT(&Inside)) << "a core the thread was allowed";
    EXPECT_TRUE(CPU_EQUAL(&Outcome.After, &Outcome.Later)) << "a later thread stays with it";
}

TEST(OneCoreTest, KeepsTheThreadAndItsLaterThreadsOnOneOfItsCores) {
    ExpectOneAllowedCore(KeepOnOneCoreIn(nullptr));
}

// Started under a narrower choice (as taskset gives one), it keeps within it: here the last
// core allowed.
TEST(OneCoreTest, KeepsWithinTheCoresItWasGiven) {
    const cpu_set_t All = Allowed();
    int Last = -1;
    for (int Core = 0; Core < CPU_SETSIZE; ++Core) {
        if (CPU_ISSET(Core, &All)) {
            Last = Core;
        }
    }
    ASSERT_GE(Last, 0);
    cpu_set_t Only;
    CPU_ZERO(&Only);
    CPU_SET(Last, &Only);
    const TOutcome Outcome = KeepOnOneCoreIn(&Only);
    ExpectOneAllowedCore(Outcome);
    EXPECT_TRUE(CPU_ISSET(Last, &Outcome.After));
}

#endif

} // namespace
} // namespace weft
