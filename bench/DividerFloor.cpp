#include "DividerFloor.h"

#include "DividerLoop.h"
#include "cloth/LanesScalar.h"

namespace weft {

#if defined(__x86_64__)
double DividerLoopSse2(TDividerOp Op, std::int64_t Rounds);
double DividerLoopAvx2(TDividerOp Op, std::int64_t Rounds);
double DividerLoopAvx512(TDividerOp Op, std::int64_t Rounds);
#endif

TDividerFloor DividerFloor;

TDividerWork StepDividerWork(int Grid, bool Slack) {
    if (Slack) {
        return {0.0, 0.0};
    }
    // Every link of the grid is a spring of each of its two nodes: n (n - 1) links along the
    // rows, as many along the columns, and (n - 1)^2 along each diagonal.
    const double N = Grid;
    const double Links = 2 * N * (N - 1) + 2 * (N - 1) * (N - 1);
    const double Springs = 2 * Links / (N * N);
    return {3 * Springs, Springs};
}

double DividerLoop(TStepPath Path, TDividerOp Op, std::int64_t Rounds) {
    switch (Path) {
#if defined(__x86_64__)
    case TStepPath::Sse2:
        return DividerLoopSse2(Op, Rounds);
    case TStepPath::Avx2:
        return DividerLoopAvx2(Op, Rounds);
    case TStepPath::Avx512:
        return DividerLoopAvx512(Op, Rounds);
#endif
    default:
        return RunDividerLoop<TScalarLanes>(Op, Rounds);
    }
}

std::int32_t DividerLanes(TStepPath Path) {
    switch (Path) {
#if defined(__x86_64__)
    case TStepPath::Sse2:
        return 2;
    case TStepPath::Avx2:
        return 4;
    case TStepPath::Avx512:
        return 8;
#endif
    default:
        return 1;
    }
}

double TDividerFloor::NodeStepSeconds(int Grid, bool Slack) const {
    if (DivideSeconds <= 0.0 || RootSeconds <= 0.0) {
        return 0.0;
    }
    const TDividerWork Work = StepDividerWork(Grid, Slack);
    return Work.Divisions * DivideSeconds + Work.Roots * RootSeconds;
}

} // namespace weft
