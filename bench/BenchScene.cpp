#include "BenchScene.h"

#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"

#include <string>
#include <time.h>

namespace weft {

const char* NoLiveTrails() {
    if (!ChosenTraits().Trails) {
        return nullptr;
    }
    if (TickCount <= 5 || Halted) {
        return "trails are not drawn yet, or no longer";
    }
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            if (N->Trail[0] != N->Trail[TrailLength - 1]) {
                return nullptr;
            }
        }
    }
    return "every trail is a point";
}

bool StopUnlessMoving(benchmark::State& State) {
    if (const char* Why = NotMoving()) {
        State.SkipWithError(Why);
        return true;
    }
    return false;
}

double ThreadSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

bool StopUnlessRanOn(benchmark::State& State, TStepPath Path, const TStepReport& Report) {
    const std::string Error = NotRanOn(Path, Report);
    if (Error.empty()) {
        return false;
    }
    State.SkipWithError(Error.c_str());
    return true;
}

std::vector<TStepPath> BenchPaths() {
    std::vector<TStepPath> Paths;
    for (TStepPath P : {TStepPath::Plain, TStepPath::Scalar, TStepPath::Sse2, TStepPath::Avx2,
                        TStepPath::Avx512}) {
        if (StepPathAvailable(P)) {
            Paths.push_back(P);
        }
    }
    return Paths;
}

} // namespace weft
